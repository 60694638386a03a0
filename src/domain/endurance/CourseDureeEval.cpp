/*
 * Converts an endurance-run result between its row map and a CourseDureeEval, with the lap times
 * held as a JSON array in one text value. Reading also records whether that text was present but
 * unusable, a flag that toMap does not write to the row.
 */
#include "domain/endurance/CourseDureeEval.h"

#include "domain/endurance/EnduranceJson.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>

namespace zoz::endurance {

using namespace detail;

// One entry that is not a number empties the whole list: [62, "x", 60] gives no laps, because
// skipping the entry would move the later times to the wrong lap.
QList<double> CourseDureeEval::parseLapTimes(const QString &json)
{
    if (json.trimmed().isEmpty())
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(json.toUtf8());
    if (!doc.isArray())
        return {};
    QList<double> out;
    for (const QJsonValue &v : doc.array()) {
        if (!v.isDouble())
            return {};
        out.append(v.toDouble());
    }
    return out;
}

CourseDureeEval CourseDureeEval::fromMap(const QVariantMap &row)
{
    const auto integer = [&](const char *key, qint64 fallback) {
        const auto v = number(row, key);
        return v ? qint64(std::trunc(*v)) : fallback;
    };
    const auto text = [&](const char *key, const QString &fallback) {
        const QVariant v = row.value(QString::fromLatin1(key));
        return v.isNull() ? fallback : v.toString();
    };
    CourseDureeEval e;
    if (const auto id = number(row, "id"))
        e.id = qint64(*id);
    e.cycleId = integer("cycle_id", 0);
    e.studentId = integer("student_id", 0);
    e.evalType = text("eval_type", QStringLiteral("bilan"));
    // Has no fallback, so a run without a time stays distinct from one of 0 seconds; toMap writes
    // it back as a null value.
    e.totalTimeSeconds = number(row, "total_time_seconds");
    const QString lapsJson = jsonText(row.value(QStringLiteral("lap_times_json")));
    e.lapTimes = parseLapTimes(lapsJson);
    // parseLapTimes returns the same empty list for blank text, an empty array and broken text, so
    // the source text is looked at again. Whitespace is removed first, which makes "[ ]" count as
    // a proper empty array and not as unreadable.
    e.lapTimesUnreadable = e.lapTimes.isEmpty() && !lapsJson.trimmed().isEmpty() &&
                           lapsJson.simplified().remove(u' ') != QLatin1String("[]");
    e.regularityDiffSec = number(row, "regularity_diff_sec").value_or(0.0);
    e.regularityScore = number(row, "regularity_score").value_or(0.0);
    e.stopsCount = integer("stops_count", 0);
    e.status = text("status", QStringLiteral("completed"));
    e.waveNumber = integer("wave_number", 1);
    e.createdAt = dateTime(row.value(QStringLiteral("created_at")));
    e.updatedAt = dateTime(row.value(QStringLiteral("updated_at")));
    return e;
}

QVariantMap CourseDureeEval::toMap() const
{
    QJsonArray laps;
    for (double t : lapTimes)
        laps.append(t);
    QVariantMap m{
        {QStringLiteral("cycle_id"), cycleId},
        {QStringLiteral("student_id"), studentId},
        {QStringLiteral("eval_type"), evalType},
        {QStringLiteral("total_time_seconds"), totalTimeSeconds ? QVariant(*totalTimeSeconds) : QVariant()},
        {QStringLiteral("lap_times_json"),
         QString::fromUtf8(QJsonDocument(laps).toJson(QJsonDocument::Compact))},
        {QStringLiteral("regularity_diff_sec"), regularityDiffSec},
        {QStringLiteral("regularity_score"), regularityScore},
        {QStringLiteral("stops_count"), stopsCount},
        {QStringLiteral("status"), status},
        {QStringLiteral("wave_number"), waveNumber},
        {QStringLiteral("created_at"), isoText(createdAt)},
        {QStringLiteral("updated_at"), isoText(updatedAt)}};
    if (id)
        m.insert(QStringLiteral("id"), *id);
    return m;
}

// Leaves this result unchanged and returns a copy that carries the row id.
CourseDureeEval CourseDureeEval::withId(qint64 rowId) const
{
    CourseDureeEval copy = *this;
    copy.id = rowId;
    return copy;
}

} // namespace zoz::endurance

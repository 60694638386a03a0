/*
 * Converts a student's medical record between its fields and a map of column values, and decides
 * whether it holds an alert or other health information. Reading is lenient: absent, null or
 * unusable values become none, a default or an empty list, and only student_id is required.
 * Illnesses and injuries are stored as JSON arrays in text columns, each injury being converted by
 * BodyInjury. The two maps use the same keys, so a renamed column must change in both.
 */
#include "domain/health/StudentMedicalRecord.h"

#include "platform/text/DateTimeText.h"
#include "platform/Clock.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <stdexcept>

namespace zoz::health {

namespace {

// A key absent from the row gives an invalid QVariant; both forms count as null.
bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

std::optional<QString> textOf(const QVariant &v)
{
    return isNull(v) ? std::nullopt : std::optional<QString>(v.toString());
}

std::optional<double> realOf(const QVariant &v)
{
    bool ok = false;
    const double d = v.toDouble(&ok);
    // ok alone is not enough, since a null that carries a number type could convert to 0 and pass
    // for a measurement.
    return !isNull(v) && ok ? std::optional<double>(d) : std::nullopt;
}

// A JSON array stored as text; none when empty or not an array.
std::optional<QJsonArray> arrayOf(const QVariant &v)
{
    // Malformed JSON produces a document that is not an array, so it ends as none and not as an
    // error.
    const QString text = isNull(v) ? QString() : v.toString();
    if (text.isEmpty())
        return std::nullopt;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isArray())
        return std::nullopt;
    return doc.array();
}

bool isOne(const QVariant &v)
{
    // Only an integer 1 counts as true; the text "1", a real 1.0 or another integer gives false.
    return !isNull(v) && (v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int) &&
           v.toLongLong() == 1;
}

QVariant orNull(const std::optional<QString> &v)
{
    return v ? QVariant(*v) : QVariant();
}

QVariant orNull(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant();
}

} // namespace

StudentMedicalRecord StudentMedicalRecord::fromMap(const QVariantMap &row)
{
    StudentMedicalRecord r;
    const QVariant id = row.value(QStringLiteral("id"));
    if (!isNull(id))
        r.id = id.toLongLong();
    bool ok = false;
    const double student = row.value(QStringLiteral("student_id")).toDouble(&ok);
    // An absent or unreadable student_id throws, because a record without its student cannot be
    // attributed. Reading through double accepts 42, 42.0 and "42" alike.
    if (!ok)
        throw std::runtime_error("student_medical_record.student_id is not a number");
    r.studentId = qint64(student);
    // The fraction is cut, not rounded: 71.8 becomes 71.
    if (const auto hr = realOf(row.value(QStringLiteral("fc_repos"))))
        r.fcRepos = qint64(*hr);
    r.ird = realOf(row.value(QStringLiteral("ird")));
    r.vma = realOf(row.value(QStringLiteral("vma")));
    // The default replaces only an absent or null value; an empty text is kept. The hand uses
    // "droite" and the foot "droit", so the two are not interchangeable.
    r.lateraliteMain =
        textOf(row.value(QStringLiteral("lateralite_main"))).value_or(QStringLiteral("droite"));
    r.lateralitePied = textOf(row.value(QStringLiteral("lateralite_pied"))).value_or(QStringLiteral("droit"));
    if (const auto illnesses = arrayOf(row.value(QStringLiteral("maladies_json")))) {
        for (const QJsonValue &v : *illnesses)
            r.maladies.append(v.isString() ? v.toString() : v.toVariant().toString());
    }
    r.hasPai = isOne(row.value(QStringLiteral("has_pai")));
    r.paiProtocol = textOf(row.value(QStringLiteral("pai_protocol")));
    if (const auto injuries = arrayOf(row.value(QStringLiteral("body_injuries_json")))) {
        for (const QJsonValue &v : *injuries) {
            // Entries that are not objects are skipped, and the remaining injuries are still read.
            if (v.isObject())
                r.bodyInjuries.append(BodyInjury::fromMap(v.toObject()));
        }
    }
    r.medicalReport = textOf(row.value(QStringLiteral("medical_report")));
    r.hasMedicalCertificate = isOne(row.value(QStringLiteral("has_medical_certificate")));
    r.certificatePath = textOf(row.value(QStringLiteral("certificate_path")));
    if (const auto updated = textOf(row.value(QStringLiteral("updated_at"))))
        r.updatedAt = platform::parseDateTime(*updated);
    return r;
}

QVariantMap StudentMedicalRecord::toMap() const
{
    QJsonArray illnesses;
    for (const QString &m : maladies)
        illnesses.append(m);
    QJsonArray injuries;
    for (const BodyInjury &b : bodyInjuries)
        injuries.append(b.toMap());
    // A time already set is written unchanged, so a caller wanting a new one must set or clear
    // updatedAt first. The current time goes into the map only; the record is not modified.
    const QDateTime when = updatedAt ? *updatedAt : platform::Clock::now();
    // Every column except id is always present, with a null QVariant for a missing value. The
    // flags are written as integers 1 and 0, the form isOne expects.
    QVariantMap m{{QStringLiteral("student_id"), studentId},
                  {QStringLiteral("fc_repos"), fcRepos ? QVariant(*fcRepos) : QVariant()},
                  {QStringLiteral("ird"), orNull(ird)},
                  {QStringLiteral("vma"), orNull(vma)},
                  {QStringLiteral("lateralite_main"), lateraliteMain},
                  {QStringLiteral("lateralite_pied"), lateralitePied},
                  {QStringLiteral("maladies_json"),
                   QString::fromUtf8(QJsonDocument(illnesses).toJson(QJsonDocument::Compact))},
                  {QStringLiteral("has_pai"), hasPai ? 1 : 0},
                  {QStringLiteral("pai_protocol"), orNull(paiProtocol)},
                  {QStringLiteral("body_injuries_json"),
                   QString::fromUtf8(QJsonDocument(injuries).toJson(QJsonDocument::Compact))},
                  {QStringLiteral("medical_report"), orNull(medicalReport)},
                  {QStringLiteral("has_medical_certificate"), hasMedicalCertificate ? 1 : 0},
                  {QStringLiteral("certificate_path"), orNull(certificatePath)},
                  {QStringLiteral("updated_at"), when.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"))}};
    // The key is left out altogether when the record has no id, and fromMap then leaves it unset.
    if (id)
        m.insert(QStringLiteral("id"), *id);
    return m;
}

bool StudentMedicalRecord::hasCriticalAlert() const
{
    // The limit is the one where irdClass turns to its last class: 10 raises no alert, 10.1 does.
    // A missing index raises none.
    return hasPai || !maladies.isEmpty() || (ird && *ird > 10);
}

bool StudentMedicalRecord::hasHealthInfo() const
{
    // Text made only of spaces counts as not filled in.
    const auto filled = [](const std::optional<QString> &text) { return text && !text->trimmed().isEmpty(); };
    // Anything that raises an alert also counts as health information, so this is true whenever
    // hasCriticalAlert is. Heart rate, vma and an index of 10 or less do not count by themselves.
    return hasCriticalAlert() || !bodyInjuries.isEmpty() || filled(medicalReport) || hasMedicalCertificate ||
           filled(certificatePath);
}

} // namespace zoz::health

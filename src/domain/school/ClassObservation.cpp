/*
 * Reads journal notes and recognises homework and incomplete-evaluation alerts by their type or by
 * markers in their text. Reading settles a type for rows without one; the two tests look at type
 * and content alike, so a note stored under another type can still pass.
 */
#include "domain/school/ClassObservation.h"

#include "platform/text/DateTimeText.h"
#include "domain/school/RowReaders.h"

namespace zoz::data {

namespace {
const QString kHomeworkMark = QStringLiteral("📚 [DEVOIR]");
const QString kIncompleteReport = QStringLiteral("RAPPORT D'ÉVALUATION INCOMPLÈTE");
const QString kIncompleteAlert = QStringLiteral("⚠️ [RAPPORT D'ÉVALUATION INCOMPLÈTE]");
} // namespace

bool ClassObservation::isHomework() const
{
    // The last test ignores case and position: "Pour lundi, Devoir: lire" passes even with the
    // type "observation".
    return type == u"homework" || content.startsWith(kHomeworkMark) ||
           content.toLower().contains(QStringLiteral("devoir:"));
}

bool ClassObservation::isIncompleteEvaluationAlert() const
{
    return type == u"alert" || content.contains(kIncompleteAlert);
}

ClassObservation ClassObservation::fromRow(const QVariantMap &row)
{
    using namespace rows;
    ClassObservation o;
    o.id = strictInt(row, "id");
    strictInt(row, "classroom_id");
    o.cycleId = tolerantOptionalInt(row.value(QStringLiteral("cycle_id")));
    o.content = tolerantText(row.value(QStringLiteral("content")));
    const QVariant type = row.value(QStringLiteral("type"));
    if (!type.isNull()) {
        o.type = type.toString();
    } else if (o.content.startsWith(kHomeworkMark)) {
        // The leading mark is tested first, so a note that also holds the report phrase becomes
        // homework.
        o.type = QStringLiteral("homework");
    } else if (o.content.contains(kIncompleteReport)) {
        // This phrase lacks the sign and brackets of kIncompleteAlert; a note with the bare phrase
        // passes the alert test through the type set here.
        o.type = QStringLiteral("alert");
    } else {
        o.type = QStringLiteral("observation");
    }
    o.observationDate = tolerantText(row.value(QStringLiteral("observation_date")), platform::today());
    // created_at is not kept: an odd value in one row must not hide the whole journal.
    return o;
}

} // namespace zoz::data

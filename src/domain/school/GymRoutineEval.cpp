/*
 * Reads a stored gymnastics routine and converts its mastery levels and execution modes to and
 * from their stored texts. The ids are read strictly and throw on a wrong kind, while lists,
 * scores and fault counts are read tolerantly and take defaults. The composition mark is computed
 * on demand from the fields read and is not stored in the struct.
 */
#include "domain/school/GymRoutineEval.h"

#include "domain/school/RowReaders.h"

namespace zoz::data {

MasteryLevel masteryLevelFromText(const QString &text)
{
    if (text == u"N2")
        return MasteryLevel::N2;
    if (text == u"N3")
        return MasteryLevel::N3;
    return MasteryLevel::N1;
}

// Gives back the exact spellings masteryLevelFromText accepts, so a level survives being written
// and read again.
QString masteryLevelText(MasteryLevel level)
{
    switch (level) {
    case MasteryLevel::N2:
        return QStringLiteral("N2");
    case MasteryLevel::N3:
        return QStringLiteral("N3");
    case MasteryLevel::N1:
        break;
    }
    // N1 leaves the switch here, which also gives any value outside the enum a text.
    return QStringLiteral("N1");
}

GymExecutionMode gymExecutionModeFromText(const QString &text)
{
    return text == u"global" ? GymExecutionMode::Global : GymExecutionMode::Analytic;
}

QString gymExecutionModeText(GymExecutionMode mode)
{
    return mode == GymExecutionMode::Global ? QStringLiteral("global") : QStringLiteral("analytic");
}

double GymRoutineEval::compositionScore() const
{
    // The flow score replaces the series bonus, they never add up: families 1.0, flow 0.5 and
    // bonus 0.4 give 1.5, and with flow 0 they give 1.4.
    return specificFamiliesScore + (flowScore > 0 ? flowScore : seriesBonus);
}

namespace {

// Splits a comma-separated column, trims each part and drops empty ones: "a, ,b" gives "a" and
// "b". A missing or null column gives an empty list.
QStringList storedList(const QVariantMap &row, const char *column)
{
    QStringList out;
    for (const QString &part : rows::tolerantText(row.value(QString::fromLatin1(column))).split(u',')) {
        const QString item = part.trimmed();
        if (!item.isEmpty())
            out.append(item);
    }
    return out;
}

} // namespace

bool GymRoutineEval::isWithoutClasses(const QVariantMap &row)
{
    const QVariant classes = row.value(QStringLiteral("performed_classes"));
    // A row that lacks the column altogether counts the same as one holding NULL.
    return !classes.isValid() || classes.isNull();
}

GymRoutineEval GymRoutineEval::fromRow(const QVariantMap &row, qint64 cycleId)
{
    using namespace rows;
    GymRoutineEval r;
    r.id = strictOptionalInt(row, "id");
    r.cycleId = cycleId;
    r.studentId = strictInt(row, "student_id");
    r.performedElementIds = storedList(row, "performed_element_ids");
    r.difficulties = storedList(row, "performed_classes");
    r.familiesCovered = storedList(row, "families_covered");
    r.difficultyScore = tolerantDouble(row.value(QStringLiteral("difficulty_score")));
    r.specificFamiliesScore = tolerantDouble(row.value(QStringLiteral("specific_families_score")));
    r.flowScore = tolerantDouble(row.value(QStringLiteral("flow_score")));
    r.seriesBonus = tolerantDouble(row.value(QStringLiteral("series_bonus")));
    r.smallFaults = tolerantInt(row.value(QStringLiteral("small_faults")));
    r.mediumFaults = tolerantInt(row.value(QStringLiteral("medium_faults")));
    r.grossFaults = tolerantInt(row.value(QStringLiteral("gross_faults")));
    r.falls = tolerantInt(row.value(QStringLiteral("falls")));
    // A missing or unreadable execution score becomes 2.0, the struct's own default, where the
    // other scores fall back to 0.
    r.executionScore = tolerantDouble(row.value(QStringLiteral("execution_score")), 2.0);
    r.totalMotorScore = tolerantDouble(row.value(QStringLiteral("total_motor_score")));
    r.executionMode = gymExecutionModeFromText(tolerantText(row.value(QStringLiteral("execution_mode"))));
    return r;
}

} // namespace zoz::data

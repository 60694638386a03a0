/*
 * Gathers what the summative screen holds into one printable set for a class, and answers whether
 * a student counts as evaluated. The settings and recorded results are copied first, because the
 * motor maximum is worked out from the level already stored in the output. Each student is then
 * scored against one shared layout and receives his marks, his performance where the sport has
 * one, and his level per criterion. The evaluated test reads those copied maps, so it needs the
 * filled output and not the screen.
 */
#include "domain/reports/SummativeExportInputs.h"

#include "domain/marks/MarkRules.h"

#include <QHash>

#include <algorithm>

namespace zoz::reports {

double SummativeExportInputs::motorMax() const
{
    return marks::motorMaxForLevel(level);
}

bool SummativeExportInputs::wasEvaluated(const data::StudentRecord &student) const
{
    if (student.isExempted)
        return false;
    // A student without an id is looked up under 0, the key summativeExportInputs files him under
    // as well.
    const qint64 id = student.id.value_or(0);
    if (enduranceResults.contains(id) || gymResults.contains(id))
        return true;
    // The map is unset outside athletics and endurance, so it is tested before use; a blank text
    // is no performance.
    if (performances && !performances->value(id).trimmed().isEmpty())
        return true;
    // The key's presence decides, not its value: a recorded 0 still makes the student evaluated.
    for (const data::AssessmentSubCriterion &s : subCriteria) {
        if (criterionPoints.contains(assessment::markKey(id, s.id)))
            return true;
    }
    return false;
}

QString summativeClassName(const QString &loadedName, qint64 classroomId)
{
    // The trim serves the test alone: a name that is kept keeps its outer spaces.
    if (!loadedName.trimmed().isEmpty())
        return loadedName;
    return QStringLiteral("Classe ") + QString::number(classroomId);
}

QString summativeActivity(const QString &sportName)
{
    return sportName.trimmed().isEmpty() ? QStringLiteral("EPS") : sportName;
}

SummativeExportInputs summativeExportInputs(const assessment::ScoreInputs &in,
                                            const QList<data::StudentRecord> &students,
                                            const QString &className)
{
    SummativeExportInputs out;
    out.className = className;
    out.level = in.level.trimmed().isEmpty() ? QStringLiteral("TC") : in.level;
    out.activity = summativeActivity(in.sportName);
    out.family = in.kind.family();
    out.students = students;
    out.criteria = in.marks.criteria;
    out.subCriteria = in.marks.subCriteria;
    out.criterionPoints = in.marks.pointsByKey;
    out.enduranceResults = in.enduranceResults;
    out.enduranceConfig = in.enduranceConfig;
    out.gymResults = in.gymEvals;
    const bool withPerformances =
        out.family == assessment::SportFamily::athletics || out.family == assessment::SportFamily::endurance;
    // The map must exist before the loop inserts into it; for the other families it stays unset.
    if (withPerformances)
        out.performances = QMap<qint64, QString>();

    QHash<qint64, qint64> practiceLevelOf;
    for (const data::AssessmentSubCriterion &s : in.marks.subCriteria)
        practiceLevelOf.insert(s.id, s.practiceLevel);
    // Must follow the assignment of out.level, which motorMax reads; a blank level is therefore
    // measured as "TC".
    const double maximum = out.motorMax();
    const assessment::ScoreLayout layout = assessment::scoreLayout(in);
    for (const data::StudentRecord &student : students) {
        const qint64 id = student.id.value_or(0);
        const assessment::ScoreRow row = assessment::scoreRow(in, layout, student);
        out.individualMarks.insert(id, row.first);
        out.collectiveMarks.insert(id, row.second);
        // Only the sum is held: with a maximum of 12, parts of 8 and 5 give a motor mark of 12 and
        // stay 8 and 5 in their own maps.
        out.motorMarks.insert(id, std::clamp(row.first + row.second, 0.0, maximum));
        if (withPerformances)
            out.performances->insert(id, in.performances.value(id));
        // Every criterion, those an endurance grid leaves out included: the first of its
        // sub-criteria (screen order) the student was given.
        QMap<qint64, qint64> levels;
        for (const data::AssessmentCriterion &c : in.marks.criteria) {
            if (const auto chosen = row.chosenSubCriterion.constFind(c.id);
                chosen != row.chosenSubCriterion.cend()) {
                // The choice made by scoreRow wins over the search below. Level 2, the default of
                // a sub-criterion, stands in when the chosen id is not in the list.
                levels.insert(c.id, practiceLevelOf.value(*chosen, 2));
                continue;
            }
            for (const data::AssessmentSubCriterion &s : in.marks.subCriteria) {
                if (s.criterionId == c.id && in.marks.pointsByKey.contains(assessment::markKey(id, s.id))) {
                    levels.insert(c.id, s.practiceLevel);
                    break;
                }
            }
        }
        // A criterion with neither a choice nor a recorded point has no key in this map, which may
        // be empty.
        out.chosenLevels.insert(id, levels);
    }
    return out;
}

} // namespace zoz::reports

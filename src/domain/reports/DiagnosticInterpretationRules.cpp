/*
 * Condenses the interpreted students into what the diagnostic interpretation prints: counts per
 * level, a group name for each student and the text cells of a criterion. criterionLevelStats
 * fills the statistics that criterionStatsCells later formats, while the global counts and the
 * group names are computed separately from the same student rows. Nothing is stored between calls.
 */
#include "domain/reports/DiagnosticInterpretationRules.h"

#include "domain/diagnostic/GroupFormation.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "platform/text/DecimalFormat.h"

namespace zoz::reports {

using interpretation::CriterionProgressionStats;
using interpretation::StudentInterpretation;

CriterionProgressionStats criterionLevelStats(const diagnostic::DiagnosticCriterion &criterion,
                                              const QList<StudentInterpretation> &rows)
{
    CriterionProgressionStats stats;
    stats.label = criterion.label;
    stats.type = criterion.type;
    // The pointers lead into stats itself, so level n increments its field through slot n - 1.
    std::array<int *, 4> counts{&stats.n1Count, &stats.n2Count, &stats.n3Count, &stats.n4Count};
    int sum = 0;
    int evaluated = 0;
    for (const StudentInterpretation &row : rows) {
        const int level = row.levelByCriterion.value(criterion.id, 0);
        // A row without this criterion reads as 0 and stays out of both the mean and the counts.
        if (level <= 0)
            continue;
        sum += level;
        ++evaluated;
        // The check protects the array index. A level above 4 still enters the mean: levels 2, 4
        // and 5 give 11 / 3, with one count each in N2 and N4.
        if (level <= 4)
            ++*counts[size_t(level - 1)];
    }
    stats.meanTb = evaluated > 0 ? double(sum) / evaluated : 0.0;
    return stats;
}

std::array<int, 4> globalLevelCounts(const QList<StudentInterpretation> &rows)
{
    std::array<int, 4> counts{0, 0, 0, 0};
    for (const StudentInterpretation &row : rows) {
        // Bounds the index as well: level 1 goes to slot 0 and level 4 to slot 3.
        if (row.globalLevel >= 1 && row.globalLevel <= 4)
            ++counts[size_t(row.globalLevel - 1)];
    }
    return counts;
}

QMap<qint64, QString> interpretationGroupNames(const QList<StudentInterpretation> &rows)
{
    QList<data::StudentRecord> students;
    interpretation::LevelMap levels;
    for (const StudentInterpretation &row : rows) {
        students.append(row.student);
        levels.insert(row.student.id.value_or(0), row.globalLevel);
    }
    QMap<qint64, QString> names;
    const QList<diagnostic::TemporaryGroup> saved = diagnostic::groupsFromStudentField(students);
    // One saved group is enough to rule out automatic grouping, so the two sources are never
    // mixed. A student who is in none of the saved groups then has no entry in the map.
    if (!saved.isEmpty()) {
        for (const diagnostic::TemporaryGroup &group : saved) {
            for (const data::StudentRecord &member : group.students)
                names.insert(member.id.value_or(0), group.name);
        }
        return names;
    }
    const QList<interpretation::NeedGroup> formed = interpretation::InterpretationCalculator::formNeedGroups(
        students, QStringLiteral("homogeneous"), levels, 5);
    for (const interpretation::NeedGroup &group : formed) {
        for (const data::StudentRecord &member : group.students)
            names.insert(member.id.value_or(0), group.name);
    }
    return names;
}

QStringList criterionStatsCells(const CriterionProgressionStats &stats)
{
    return {stats.label,
            stats.type == QLatin1String("individual") ? QStringLiteral("Individuel")
                                                      : QStringLiteral("Collectif"),
            platform::formatFixed(stats.meanTb, 2),
            QString::number(stats.n1Count),
            QString::number(stats.n2Count),
            QString::number(stats.n3Count),
            QString::number(stats.n4Count),
            platform::formatFixed(stats.acquiredRate(), 1) + QStringLiteral(" %")};
}

} // namespace zoz::reports

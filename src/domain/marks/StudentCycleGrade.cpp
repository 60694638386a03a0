#include "domain/marks/StudentCycleGrade.h"

#include "platform/text/DecimalFormat.h"

#include <QHash>

#include <algorithm>

namespace zoz::marks {

namespace {

struct LevelRow
{
    double behaviour;
    double athleticsPerformance;
    double athleticsMotor;
    double individual;
    double collective;
};

const QHash<QString, LevelRow> &levelRows()
{
    // Athletics and collective sports differ at 1BAC only, as their criteria are budgeted.
    static const QHash<QString, LevelRow> rows{
        {QStringLiteral("1AC"), {3, 6, 8, 6, 8}},  {QStringLiteral("2AC"), {4, 6, 7, 6, 7}},
        {QStringLiteral("3AC"), {5, 6, 6, 6, 6}},  {QStringLiteral("TC"), {5, 6, 6, 6, 6}},
        {QStringLiteral("1BAC"), {4, 7, 6, 6, 7}}, {QStringLiteral("2BAC"), {3, 7, 7, 7, 7}},
    };
    return rows;
}

double clamp(double value, double low, double high)
{
    return std::clamp(value, low, std::max(low, high));
}

} // namespace

CycleMaxima cycleMaximaForLevel(const QString &level, bool athletics)
{
    const LevelRow row = levelRows().value(level, levelRows().value(QStringLiteral("TC")));
    if (athletics)
        return {row.behaviour, row.athleticsPerformance, row.athleticsMotor};
    return {row.behaviour, row.individual, row.collective};
}

std::optional<StudentCycleGrade> computeStudentCycleGrade(const StudentCycleMarks &marks)
{
    const bool motor = marks.individual.has_value() || marks.collective.has_value();
    if (!motor && !marks.conceptual)
        return std::nullopt;
    const CycleMaxima max = cycleMaximaForLevel(marks.level, marks.isAthletics);
    StudentCycleGrade grade;
    grade.isAthletics = marks.isAthletics;
    grade.indiv = clamp(marks.individual.value_or(0), 0, max.individual);
    grade.coll = clamp(marks.collective.value_or(0), 0, max.collective);
    grade.con = clamp(marks.conceptual.value_or(0), 0, 3);
    grade.com = platform::roundHalfAwayFromZero(clamp(max.behaviour - marks.deductions, 0, max.behaviour), 2);
    grade.final = clamp(grade.com + grade.con + grade.indiv + grade.coll, 0, 20);
    return grade;
}

} // namespace zoz::marks

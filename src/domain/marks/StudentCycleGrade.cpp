/*
 * Reads a level's part maxima from a table built once and returns either its athletics pair or its
 * individual and collective pair. In each row both variants add up to 17, which leaves 3 for the
 * conceptual part.
 */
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

} // namespace

CycleMaxima cycleMaximaForLevel(const QString &level, bool athletics)
{
    // The lookup is exact, so "1 BAC" takes TC's row, unlike the substring searches of
    // behaviourMaxForLevel and motorMaxForLevel.
    const LevelRow row = levelRows().value(level, levelRows().value(QStringLiteral("TC")));
    if (athletics)
        return {row.behaviour, row.athleticsPerformance, row.athleticsMotor};
    return {row.behaviour, row.individual, row.collective};
}

} // namespace zoz::marks

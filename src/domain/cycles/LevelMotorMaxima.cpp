/*
 * Splits the motor mark by level and kind of sport from a fixed table.
 */
#include "domain/cycles/LevelMotorMaxima.h"

#include <array>

namespace zoz::cycles {

namespace {

struct Row
{
    const char *level;
    double individualFirst, individualSecond, collectiveFirst, collectiveSecond;
};

// Both pairs of a row must have the same sum: "1AC" gives 8 + 6 and 6 + 8, both 14.
constexpr std::array<Row, 6> kRows{{
    {"1AC", 8, 6, 6, 8},
    {"2AC", 7, 6, 6, 7},
    {"3AC", 6, 6, 6, 6},
    {"TC", 6, 6, 6, 6},
    {"1BAC", 6, 7, 6, 7},
    {"2BAC", 7, 7, 7, 7},
}};

} // namespace

MotorMaxima levelMotorMaxima(const QString &schoolLevel, bool individualSport)
{
    // Index 3 is the "TC" row, kept when no level matches, so reordering the table changes the
    // fallback.
    const Row *found = &kRows[3];
    for (const Row &row : kRows) {
        if (schoolLevel == QLatin1String(row.level))
            found = &row;
    }
    MotorMaxima out;
    out.firstPart = individualSport ? found->individualFirst : found->collectiveFirst;
    out.secondPart = individualSport ? found->individualSecond : found->collectiveSecond;
    out.total = out.firstPart + out.secondPart;
    return out;
}

} // namespace zoz::cycles

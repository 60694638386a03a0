#pragma once

#include <QString>

#include <optional>

namespace zoz::marks {

// The maxima of the parts of a cycle mark at a level; with the conceptual 3, they add up to 20.
struct CycleMaxima
{
    double behaviour = 5;
    double individual = 6; // athletics: performance
    double collective = 6; // athletics: motor
};

// The athletics or collective-sport maxima of the exact level code; any other text takes TC's.
CycleMaxima cycleMaximaForLevel(const QString &level, bool athletics);

// One student's mark out of 20 in one cycle, with its parts.
struct StudentCycleGrade
{
    bool isAthletics = false;
    double indiv = 0; // 0..individual maximum
    double coll = 0;  // 0..collective maximum
    double con = 0;   // 0..3
    double com = 0;   // behaviour maximum minus deductions, 0..maximum, 2 decimals
    double final = 0; // the four added, 0..20, not rounded

    bool operator==(const StudentCycleGrade &) const = default;
};

} // namespace zoz::marks

#pragma once

#include <QString>

namespace zoz::cycles {

// How the motor mark of a level is split: for an individual sport performance then measured
// scale, for a collective sport individual then collective criteria.
struct MotorMaxima
{
    double firstPart = 0;
    double secondPart = 0;
    double total = 0;
};

// The two parts of the motor mark at one of the six level codes (exact spelling); any other text
// takes the "TC" parts, so the total always equals the level's one motor maximum.
MotorMaxima levelMotorMaxima(const QString &schoolLevel, bool individualSport);

} // namespace zoz::cycles

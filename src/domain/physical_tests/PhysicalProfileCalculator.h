#pragma once

#include <optional>

namespace zoz::physicaltests {

// Figures of a student's physical profile.
class PhysicalProfileCalculator
{
public:
    // weight / (height in m)² with two decimals; 0 when either is missing or not above 0.
    static double computeBmi(std::optional<double> weightKg, std::optional<double> heightCm);
};

} // namespace zoz::physicaltests

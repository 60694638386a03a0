#include "domain/physical_tests/PhysicalProfileCalculator.h"

#include "platform/text/DecimalFormat.h"

namespace zoz::physicaltests {

double PhysicalProfileCalculator::computeBmi(std::optional<double> weightKg, std::optional<double> heightCm)
{
    if (!weightKg || !heightCm || *weightKg <= 0 || *heightCm <= 0)
        return 0;
    const double metres = *heightCm / 100.0;
    return platform::roundHalfAwayFromZero(*weightKg / (metres * metres), 2);
}

} // namespace zoz::physicaltests

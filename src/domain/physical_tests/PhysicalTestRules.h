#pragma once

#include <QString>

#include <optional>

namespace zoz::physicaltests {

// The level 1 to 4 a result reaches on a test's thresholds, from the weakest to the best. For a
// "higher" test: 4 from th3, 3 from th2, 2 from th1, else 1; for any other direction: 4 below
// th3, 3 below th2, 2 below th1, else 1. No result is level 1.
int performanceLevel(const QString &direction, std::optional<double> value, double th1, double th2,
                     double th3);

// "Sous-poids" below 18.5, "Poids normal" below 25, "Surpoids" below 30, "Obésité" from 30.
QString bmiCategory(double bmi);

} // namespace zoz::physicaltests

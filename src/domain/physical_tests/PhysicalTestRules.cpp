/*
 * Places single figures in fixed classes: a test result on its three thresholds, a BMI in its
 * category. Both functions return at the first bound that fits, so the order of the checks
 * matters.
 */
#include "domain/physical_tests/PhysicalTestRules.h"

namespace zoz::physicaltests {

int performanceLevel(const QString &direction, std::optional<double> value, double th1, double th2,
                     double th3)
{
    if (!value)
        return 1;
    const double v = *value;
    if (direction == u"higher") {
        if (v >= th3)
            return 4;
        if (v >= th2)
            return 3;
        if (v >= th1)
            return 2;
        return 1;
    }
    // With thresholds 10, 8 and 6, a value of 7 is level 3, while exactly 8 is still level 2.
    if (v < th3)
        return 4;
    if (v < th2)
        return 3;
    if (v < th1)
        return 2;
    return 1;
}

QString bmiCategory(double bmi)
{
    if (bmi < 18.5)
        return QStringLiteral("Sous-poids");
    if (bmi < 25)
        return QStringLiteral("Poids normal");
    if (bmi < 30)
        return QStringLiteral("Surpoids");
    return QStringLiteral("Obésité");
}

} // namespace zoz::physicaltests

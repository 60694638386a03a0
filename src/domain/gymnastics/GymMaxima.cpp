#include "domain/gymnastics/GymMaxima.h"

#include "domain/marks/MarkRules.h"

namespace zoz::gymnastics {

double gymFlowScoreMax(const QString &schoolLevel)
{
    const QString level = schoolLevel.trimmed().toUpper();
    if (level == QLatin1String("1AC"))
        return 4.5;
    if (level == QLatin1String("2AC"))
        return 3.5;
    if (level == QLatin1String("3AC"))
        return 2.5;
    return 0.0;
}

double motorScoreMaxForLevel(const QString &schoolLevel)
{
    return marks::motorMaxForLevel(schoolLevel);
}

} // namespace zoz::gymnastics

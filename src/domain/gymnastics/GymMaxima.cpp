#include "domain/gymnastics/GymMaxima.h"

#include "domain/marks/MarkRules.h"

namespace zoz::gymnastics {

namespace {

bool isLycee(const QString &schoolLevel)
{
    const QString level = schoolLevel.trimmed().toUpper();
    return level == QLatin1String("TC") || level == QLatin1String("1BAC") || level == QLatin1String("2BAC");
}

} // namespace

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

double gymDifficultyScoreMax(const QString &schoolLevel)
{
    return isLycee(schoolLevel) ? 7.0 : 6.0;
}

double gymRequirementsScoreMax(const QString &schoolLevel)
{
    return isLycee(schoolLevel) ? 2.0 : gymFlowScoreMax(schoolLevel) + 1.5;
}

double gymExecutionScoreMax(const QString &schoolLevel)
{
    const QString level = schoolLevel.trimmed().toUpper();
    if (level == QLatin1String("TC"))
        return 3.0;
    if (level == QLatin1String("1BAC"))
        return 4.0;
    if (level == QLatin1String("2BAC"))
        return 5.0;
    return 2.0;
}

double motorScoreMaxForLevel(const QString &schoolLevel)
{
    return marks::motorMaxForLevel(schoolLevel);
}

} // namespace zoz::gymnastics

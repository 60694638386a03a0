/*
 * Finds what an attendance state costs at a school level. attendancePenaltyFor tries the caller's
 * row, the shared cache and the official row in turn, code by code: a saved row that lacks the
 * code does not hide the next source.
 */
#include "domain/cycles/DeductionScale.h"

#include "domain/school/PenaltyDefaults.h"

namespace zoz::cycles {

const QStringList &scaleLevels()
{
    static const QStringList levels{QStringLiteral("1AC"), QStringLiteral("2AC"),  QStringLiteral("3AC"),
                                    QStringLiteral("TC"),  QStringLiteral("1BAC"), QStringLiteral("2BAC")};
    return levels;
}

LevelDeductions officialDeductionsForLevel(const QString &level)
{
    // Unlike this official row, a cache lookup has no "TC" fallback: an unknown level finds just
    // an entry stored under that same text.
    const QString row = scaleLevels().contains(level) ? level : QStringLiteral("TC");
    LevelDeductions out;
    for (const data::DefaultDeduction &d : data::defaultPenaltyScaleForLevel(row))
        out.insert(d.stateCode, d.deduction);
    return out;
}

double attendancePenaltyFor(const QString &stateCode, const QString &level,
                            const std::optional<LevelDeductions> &levelPenalties,
                            const PenaltyScaleCache &cache)
{
    const QString code = stateCode.toUpper();
    // Tested first, so a saved "P" entry cannot cost anything.
    if (code == QLatin1String("P"))
        return 0.0;
    if (levelPenalties && levelPenalties->contains(code))
        return levelPenalties->value(code);
    if (const auto cached = cache.level(level); cached && cached->contains(code))
        return cached->value(code);
    return officialDeductionsForLevel(level).value(code, 0.0);
}

} // namespace zoz::cycles

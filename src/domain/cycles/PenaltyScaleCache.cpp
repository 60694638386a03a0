/*
 * Keeps one deduction row per level in a hash shared through instance(), for attendancePenaltyFor
 * to read before the official row.
 */
#include "domain/cycles/PenaltyScaleCache.h"

namespace zoz::cycles {

PenaltyScaleCache &PenaltyScaleCache::instance()
{
    static PenaltyScaleCache cache;
    return cache;
}

void PenaltyScaleCache::setLevel(const QString &level, const LevelDeductions &deductions)
{
    m_levels.insert(level, deductions);
}

void PenaltyScaleCache::replaceAll(const DeductionScale &scale)
{
    // Cleared first, so levels absent from the new scale do not survive.
    m_levels.clear();
    for (auto it = scale.cbegin(); it != scale.cend(); ++it)
        m_levels.insert(it.key(), it.value());
}

void PenaltyScaleCache::removeLevel(const QString &level)
{
    m_levels.remove(level);
}

std::optional<LevelDeductions> PenaltyScaleCache::level(const QString &level) const
{
    const auto it = m_levels.constFind(level);
    // A stored but empty row is still returned, distinct from none.
    if (it == m_levels.constEnd())
        return std::nullopt;
    return *it;
}

} // namespace zoz::cycles

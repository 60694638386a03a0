/*
 * Gives a score its level, label and colour by testing upper bounds in rising order, so a score
 * below 1.0 also lands in level 1.
 */
#include "domain/physical_tests/ScoreBand.h"

namespace zoz::physicaltests {

ScoreBand physicalScoreBand(double score)
{
    if (score < 2.0)
        return {1, QStringLiteral("Niveau 1 · Faible"), 0xE53935};
    if (score < 3.0)
        return {2, QStringLiteral("Niveau 2 · Moyen"), 0xFB8C00};
    if (score < 3.5)
        return {3, QStringLiteral("Niveau 3 · Bon"), 0x1E88E5};
    return {4, QStringLiteral("Niveau 4 · Confirmé"), 0x43A047};
}

} // namespace zoz::physicaltests

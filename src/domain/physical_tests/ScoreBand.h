#pragma once

#include <QString>

namespace zoz::physicaltests {

// One of the four bands of a score on the 1.0 to 4.0 scale.
struct ScoreBand
{
    int level = 1;
    QString label;      // "Niveau 1 · Faible"
    quint32 colour = 0; // RGB
};

// Below 2.0 level 1, below 3.0 level 2, below 3.5 level 3, else level 4.
ScoreBand physicalScoreBand(double score);

} // namespace zoz::physicaltests

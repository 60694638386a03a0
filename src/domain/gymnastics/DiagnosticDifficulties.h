#pragma once

#include "domain/gymnastics/GymVocabulary.h"

#include <QList>
#include <QString>

namespace zoz::gymnastics {

// The difficulty classes a diagnostic shows at a school level: A to E when the level, trimmed
// and in any case, holds "1BAC" or "2BAC"; A to C for every other level, "TC" included.
QList<GymDifficulty> diagnosticDifficultyClasses(const QString &schoolLevel);

} // namespace zoz::gymnastics

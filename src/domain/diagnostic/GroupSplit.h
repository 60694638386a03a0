#pragma once

#include "domain/diagnostic/TemporaryGroup.h"

#include <QList>
#include <QString>

#include <array>
#include <functional>

namespace zoz::diagnostic {

// The colours of temporary groups, ARGB; group c of a list takes paletteColor(c).
inline constexpr std::array<quint32, 14> temporaryGroupPalette = {
    0xFF1E88E5, 0xFF43A047, 0xFFFB8C00, 0xFFE53935, 0xFF8E24AA, 0xFF00ACC1, 0xFFFFB300,
    0xFFD81B60, 0xFF3949AB, 0xFF00897B, 0xFF7CB342, 0xFF6D4C41, 0xFF546E7A, 0xFF26C6DA};
quint32 paletteColor(qsizetype index);

// Draws a whole number uniformly in 0..maxInclusive.
using RandomDraw = std::function<qsizetype(qsizetype maxInclusive)>;
// A fresh draw from the system's generator at each call.
RandomDraw systemRandomDraw();

// "Groupe A" to "Groupe Z" for the positions 0 to 25, then "Groupe 27", "Groupe 28"...
QString letteredGroupName(qsizetype index);

// The students that are not exempted, in their order.
QList<data::StudentRecord> eligibleStudents(const QList<data::StudentRecord> &students);

// Splits the eligible students into groups of size (kept within 2..20), the last slice holding
// what remains. mode "gender" gives the boys' groups then the girls' groups, "mixed" alternates
// boys and girls, anything else shuffles the whole list.
QList<TemporaryGroup> autoSplit(const QList<data::StudentRecord> &students, int size, const QString &mode,
                                const RandomDraw &draw);

} // namespace zoz::diagnostic

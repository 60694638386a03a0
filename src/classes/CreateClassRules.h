#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zoz::classes {

// The first preset colour no class uses (compared trimmed and upper-cased); "#AED6F1" when all
// ten are taken.
QString firstUnusedColor(const QList<std::optional<QString>> &usedColors);

// The label of the chosen student file: "liste.xlsx (3 élèves)".
QString studentFileLabel(const QString &fileName, int count);

} // namespace zoz::classes

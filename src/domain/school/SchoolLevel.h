#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::data {

// The six school levels, lower secondary first.
const QStringList &schoolLevels();
// "1bac " -> "1BAC"; none for anything that is not one of the six levels.
std::optional<QString> normalizeLevel(const QString &level);
// The level, or "TC" where a table needs one.
QString levelOrTc(const QString &level);

// "M", "F", or none: the stored letters, French and Arabic words, any case and blanks.
std::optional<QString> normalizeGender(const QString &gender);
bool isGirl(const QString &gender);

} // namespace zoz::data

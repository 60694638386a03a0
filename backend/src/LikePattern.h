#pragma once

#include <QStringView>

namespace zoz::server {

// A case-insensitive LIKE as the hosted database's ILIKE reads it: "%" any run of characters,
// "_" one character, "\" makes the next character literal. Letters of every script match
// without regard to case ("é" matches "É"), which SQLite's own LIKE does only for ASCII.
bool ilikeMatches(QStringView text, QStringView pattern);

} // namespace zoz::server

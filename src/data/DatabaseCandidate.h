#pragma once

#include <QString>

#include <optional>

namespace zoz::data {

class Database;

// A database file that comes from outside the live one (an archive, a cloud copy, an older
// file) takes its place only when it is the program's own and nothing else: no trigger and no
// view; after the program's set-up has run on it, exactly the tables and indexes the program
// creates on an empty file, each table with the same columns; text values that are valid UTF-8
// (damaged ciphertext can decrypt to a file that still passes SQLite's own checks).
//
// The set-up changes the file, so only a copy is ever checked. Refusals are French sentences;
// the details go to the log.
namespace candidate {

// Why db is refused, or nothing. Throws SqlError when db cannot be read.
std::optional<QString> refusal(Database &db);

// Why the live file, before the set-up touches it, is not one of the program's (nor an older
// layout of it, which the set-up brings up to date): code in its schema, or a table the program
// never creates. English, for the log; nothing when it is ours or has no table yet. Only reads.
// Throws SqlError.
std::optional<QString> foreignLiveFile(Database &db);

// SQLite's integrity check: "ok", or its first finding. Throws SqlError.
QString integrityCheck(Database &db);

// The whole check of a file: SQLite's integrity check, then refusal(). The file's journal
// companions are removed after.
std::optional<QString> fileRefusal(const QString &path);

} // namespace candidate
} // namespace zoz::data

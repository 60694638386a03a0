#pragma once

#include "domain/massar/MassarClassSheet.h"
#include "domain/school/StudentIdentity.h"

#include <QByteArray>

#include <optional>

namespace zoz::massar {

// Reads the class lists the Massar system exports: one class per sheet, an Arabic header block
// (level in C6, class in C7, school year in G6) above a table of students. A sheet is a class
// list only when its header row names a code column and a name column; any other workbook gives
// no sheet, and its callers read it as a plain student list. Pure; never fails (an unreadable
// workbook gives the sheets read before the failure, and a log line). A workbook the reader
// refuses gives no sheet and, in reason, the French sentence that says why.
QList<MassarClassSheet> parseMassarWorkbook(const QByteArray &bytes, QString *reason = nullptr);

// A date text YYYY-MM-DD, or none (an impossible day included).
std::optional<QString> parseMassarDate(const std::optional<QString> &text);
using data::normalizeText;
// "M" or "F" by the one gender reading ("M" for a text it does not know).
QString parseMassarGender(const QString &text);
// One of the six level codes from the level cell and the class name; "TC" when nothing tells.
QString detectLevel(const QString &levelText, const QString &className);
QString detectLevelFromCode(const QString &code);

} // namespace zoz::massar

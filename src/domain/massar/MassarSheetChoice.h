#pragma once

#include "domain/massar/MassarClassSheet.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::massar {

// The form in which a class name meets a sheet: lower case, only a to z and 0 to 9 kept
// ("1BAC SE-2" and "1BAC-SE2" give "1bacse2"); a name without such characters gives "".
QString massarClassKey(const QString &name);

// Whether the sheet's class name or its own name gives the class's key.
bool sheetMatchesClass(const MassarClassSheet &sheet, const QString &className);

// The sheet a class takes without asking: the only one, else the first in workbook order that
// matches the class; none when the teacher must choose.
std::optional<int> sheetIndexForClass(const QList<MassarClassSheet> &sheets, const QString &className);

} // namespace zoz::massar

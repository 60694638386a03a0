#pragma once

#include "domain/massar/StudentFileParser.h"

#include <QList>
#include <QString>

namespace zoz::massar {

// One sheet of a Massar class-list workbook as read.
struct MassarClassSheet
{
    QString sheetName;              // as the workbook gives it, not trimmed
    QString className;              // empty only when the sheet's own name is blank
    QString level;                  // one of the six level codes
    QString schoolYear;             // "2024/2025" or "2024-2025" as found, else today's school year
    QList<StudentListRow> students; // in sheet order; never empty

    bool operator==(const MassarClassSheet &) const = default;
};

} // namespace zoz::massar

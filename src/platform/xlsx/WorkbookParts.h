#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

namespace zoz::platform::xlsx {

class ZipArchive;
struct Limits;

// The parts a workbook's package names, found the same way by the reader and by the patch, so
// both work on the same sheet. Part names are archive keys, never file-system paths.
struct WorkbookParts
{
    struct SheetPart
    {
        QString name;
        QString part; // empty when no relationship names one
    };
    QString workbook; // from the package relationships, "xl/workbook.xml" when they say nothing
    QString sharedStrings;
    QString styles;
    // The worksheets in the workbook's order: a sheet whose relationship is a chart sheet or a
    // dialog sheet is left out.
    QList<SheetPart> sheets;
    bool date1904 = false;
};

// None when there is no readable workbook part; *tooLarge says when a bound refused it.
std::optional<WorkbookParts> readWorkbookParts(const ZipArchive &zip, const Limits &limits, QString *error,
                                               bool *tooLarge);

// A relationship target as an archive key: from the package root when it starts with "/",
// otherwise relative to baseFolder ("xl/"); backslashes are read as "/", "." and ".." resolved
// within the archive.
QString resolveTarget(const QString &baseFolder, const QString &target);

// Whether the bytes start with the compound-file signature of a legacy .xls workbook.
bool isCompoundFile(const QByteArray &bytes);

} // namespace zoz::platform::xlsx

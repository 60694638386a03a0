#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// Archives a spreadsheet program would not write: folder entries, backslash names, stored
// entries, chart sheets, sizes that lie.
namespace handmade {

struct Entry
{
    QString name;
    QByteArray content;
    bool stored = false;
    bool folder = false;
};
QByteArray zipOf(const QList<Entry> &entries);

// A worksheet part around the given sheetData content.
QByteArray worksheetXml(const QByteArray &sheetData);

// One <sheet> of the workbook and its relationship; type is the relationship type's last word
// ("worksheet", "chartsheet", "dialogsheet").
struct Sheet
{
    QString name;
    QString target;
    QString type = QStringLiteral("worksheet");
};
// [Content_Types].xml, _rels/.rels, xl/workbook.xml and, when withRels, its relationships part.
QList<Entry> workbookEntries(const QList<Sheet> &sheets, bool withRels = true);

// The archive with the uncompressed size of the entry declared as size, in its local header
// and in the central directory.
QByteArray withDeclaredSize(const QByteArray &zip, const QByteArray &name, quint32 size);

// Each entry as the central directory lists it, with its compressed bytes as stored.
struct RawEntry
{
    QByteArray name;
    int method = 0;
    quint32 crc = 0;
    QByteArray compressed;
    bool operator==(const RawEntry &) const = default;
};
QList<RawEntry> rawEntries(const QByteArray &zip);

} // namespace handmade

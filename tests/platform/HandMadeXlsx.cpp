/*
 * Builds zip archives in memory from lists of entries, and reads or edits their headers byte by
 * byte. The list made by workbookEntries holds the package's own parts; worksheetXml gives content
 * for a sheet part, and zipOf turns a whole list into an archive. rawEntries and withDeclaredSize
 * work on finished archive bytes at fixed header offsets, through little-endian helpers that check
 * no bounds, so they expect complete headers.
 */
#include "HandMadeXlsx.h"

#include "platform/xlsx/ZipWriter.h"

namespace handmade {

using zoz::platform::xlsx::ZipWriter;

QByteArray zipOf(const QList<Entry> &entries)
{
    ZipWriter zip;
    for (const Entry &e : entries) {
        // A folder entry uses its name alone; its content and stored flag are ignored.
        if (e.folder)
            zip.addDirectory(e.name);
        else
            zip.addFile(e.name, e.content, nullptr,
                        e.stored ? ZipWriter::Method::Store : ZipWriter::Method::Deflate);
    }
    return zip.finish();
}

QByteArray worksheetXml(const QByteArray &sheetData)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">"
           "<sheetData>" +
           sheetData + "</sheetData></worksheet>";
}

QList<Entry> workbookEntries(const QList<Sheet> &sheets, bool withRels)
{
    QByteArray list;
    QByteArray rels;
    // Ids count from 1, so the first sheet gets sheetId 1 and rId1. The same rId goes in both
    // lists, which is what ties a sheet to its part. Names and targets are inserted as they are,
    // so they must already be valid inside an XML attribute.
    for (int i = 0; i < sheets.size(); ++i) {
        const QByteArray id = "rId" + QByteArray::number(i + 1);
        list += "<sheet name=\"" + sheets[i].name.toUtf8() + "\" sheetId=\"" + QByteArray::number(i + 1) +
                "\" r:id=\"" + id + "\"/>";
        rels += "<Relationship Id=\"" + id +
                "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
                sheets[i].type.toUtf8() + "\" Target=\"" + sheets[i].target.toUtf8() + "\"/>";
    }
    QList<Entry> out{
        {QStringLiteral("[Content_Types].xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Types "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
         "ContentType=\"application/xml\"/><Default Extension=\"rels\" "
         "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/><Override "
         "PartName=\"/xl/workbook.xml\" "
         "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/></"
         "Types>"},
        {QStringLiteral("_rels/.rels"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
         "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
         "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
         "Target=\"xl/workbook.xml\"/></Relationships>"},
        {QStringLiteral("xl/workbook.xml"),
         "<?xml version=\"1.0\" encoding=\"UTF-8\"?><workbook "
         "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
         "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>" +
             list + "</sheets></workbook>"}};
    // Without this part the r:id values in xl/workbook.xml lead to no relationship.
    if (withRels)
        out.append({QStringLiteral("xl/_rels/workbook.xml.rels"),
                    "<?xml version=\"1.0\" encoding=\"UTF-8\"?><Relationships "
                    "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">" +
                        rels + "</Relationships>"});
    return out;
}

namespace {

quint16 le16(const QByteArray &b, qsizetype at)
{
    // The quint8 casts stop a byte of 0x80 or more from being sign-extended over the other one.
    // Bytes 34 12 give 0x1234.
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}
quint32 le32(const QByteArray &b, qsizetype at)
{
    // The upper half is widened to 32 bits before the shift, so its top bit cannot land in the
    // sign of an int.
    return quint32(le16(b, at)) | quint32(le16(b, at + 2)) << 16;
}
void set32(QByteArray &b, qsizetype at, quint32 v)
{
    // Lowest byte first: 0x01020304 is written as 04 03 02 01.
    for (int i = 0; i < 4; ++i)
        b[at + i] = char((v >> (8 * i)) & 0xFF);
}

} // namespace

QList<RawEntry> rawEntries(const QByteArray &zip)
{
    QList<RawEntry> out;
    // The end record closes a zip, so it is searched for from the back; bytes without one give an
    // empty list.
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    if (end < 0)
        return out;
    qsizetype at = le32(zip, end + 16);
    // Ends at the record's entry count, or earlier where no directory signature follows.
    for (int i = 0; i < le16(zip, end + 10) && zip.mid(at, 4) == "PK\x01\x02"; ++i) {
        RawEntry e;
        e.method = le16(zip, at + 10);
        e.crc = le32(zip, at + 16);
        const quint32 size = le32(zip, at + 20);
        const int nameLength = le16(zip, at + 28);
        e.name = zip.mid(at + 46, nameLength);
        const quint32 local = le32(zip, at + 42);
        // The local header's own name and extra lengths are used, since its extra field may differ
        // from the directory's. With a 5-byte name and no extra field, the data starts 35 bytes
        // after the header.
        const qsizetype data = local + 30 + le16(zip, local + 26) + le16(zip, local + 28);
        e.compressed = zip.mid(data, size);
        out.append(e);
        // A directory record is 46 fixed bytes, then name, extra field and comment.
        at += 46 + nameLength + le16(zip, at + 30) + le16(zip, at + 32);
    }
    return out;
}

QByteArray withDeclaredSize(const QByteArray &zip, const QByteArray &name, quint32 size)
{
    QByteArray out = zip;
    // Headers are found by signature, and each one with this name is changed, duplicates included.
    // Compressed size, checksum and data stay as they were.
    for (qsizetype at = out.indexOf("PK\x03\x04"); at >= 0; at = out.indexOf("PK\x03\x04", at + 4)) {
        if (out.mid(at + 30, le16(out, at + 26)) == name)
            set32(out, at + 22, size);
    }
    // The same size sits at offset 24 here, against 22 in the local header.
    for (qsizetype at = out.indexOf("PK\x01\x02"); at >= 0; at = out.indexOf("PK\x01\x02", at + 4)) {
        if (out.mid(at + 46, le16(out, at + 28)) == name)
            set32(out, at + 24, size);
    }
    return out;
}

} // namespace handmade

/*
 * Builds spreadsheet fixtures in memory and can pad the resulting zip with extra entries. The
 * shorter makeXlsx overloads forward with empty lists to the full one, which has libxlsxwriter
 * write a temporary file and returns its bytes. withPaddingEntries works on such bytes without any
 * zip library: it splits the archive at its central directory, grows both halves and writes a new
 * end record, using the little-endian helpers. The functions share no state, and both report
 * failure as an empty array.
 */
#include "testkit/XlsxFixture.h"

#include <QDate>
#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace zoz::testkit {

QByteArray makeXlsx(const QList<FixtureSheet> &sheets)
{
    return makeXlsx(sheets, {});
}

QByteArray makeXlsx(const QList<FixtureSheet> &sheets, const QList<FixtureBlank> &blanks)
{
    return makeXlsx(sheets, blanks, {});
}

QByteArray makeXlsx(const QList<FixtureSheet> &sheets, const QList<FixtureBlank> &blanks,
                    const FixtureLayout &layout)
{
    // Has to outlive the read at the end, since its destructor deletes the directory with the
    // workbook in it.
    QTemporaryDir dir;
    const QByteArray path = dir.filePath(QStringLiteral("fixture.xlsx")).toUtf8();
    lxw_workbook *wb = workbook_new(path.constData());
    lxw_format *dateFormat = workbook_add_format(wb);
    format_set_num_format(dateFormat, "dd/mm/yyyy");
    // libxlsxwriter ignores a blank cell without a format, so the blanks need one to reach the
    // file.
    lxw_format *blankFormat = workbook_add_format(wb);
    format_set_bold(blankFormat);
    for (int index = 0; index < sheets.size(); ++index) {
        const FixtureSheet &s = sheets.at(index);
        const QByteArray name = s.name.toUtf8();
        // A null name lets the library pick its default, such as Sheet1.
        lxw_worksheet *ws = workbook_add_worksheet(wb, name.isEmpty() ? nullptr : name.constData());
        for (const FixtureColumns &cols : layout.columns) {
            if (cols.sheet != index)
                continue;
            lxw_row_col_options options{};
            options.hidden = cols.hidden ? 1 : 0;
            worksheet_set_column_opt(ws, lxw_col_t(cols.first), lxw_col_t(cols.last), cols.width, nullptr,
                                     &options);
        }
        // The merge writes its range's blanks; the first cell's value is written with the rows.
        for (const FixtureMerge &merge : layout.merges) {
            if (merge.sheet == index)
                worksheet_merge_range(ws, lxw_row_t(merge.firstRow), lxw_col_t(merge.firstColumn),
                                      lxw_row_t(merge.lastRow), lxw_col_t(merge.lastColumn), "", nullptr);
        }
        // Blanks go in before the rows, so a value for the same cell replaces the blank.
        for (const FixtureBlank &blank : blanks) {
            if (blank.sheet != index)
                continue;
            if (blank.column < 0)
                worksheet_set_row(ws, lxw_row_t(blank.row), LXW_DEF_ROW_HEIGHT, blankFormat);
            else
                worksheet_write_blank(ws, lxw_row_t(blank.row), lxw_col_t(blank.column), blankFormat);
        }
        for (int r = 0; r < s.rows.size(); ++r) {
            for (int c = 0; c < s.rows[r].size(); ++c) {
                const QVariant &v = s.rows[r][c];
                // A null leaves the cell untouched but still takes up its column: {1, null, 3}
                // fills A and C, and a blank written earlier at B stays.
                if (!v.isValid() || v.isNull())
                    continue;
                switch (v.typeId()) {
                case QMetaType::QDate: {
                    const QDate d = v.toDate();
                    lxw_datetime dt{d.year(), d.month(), d.day(), 0, 0, 0};
                    worksheet_write_datetime(ws, lxw_row_t(r), lxw_col_t(c), &dt, dateFormat);
                    break;
                }
                case QMetaType::Bool:
                    worksheet_write_boolean(ws, lxw_row_t(r), lxw_col_t(c), v.toBool(), nullptr);
                    break;
                // Numbers are stored as doubles, so a LongLong beyond 2^53 can lose digits.
                // Numeric types not listed here end up as text.
                case QMetaType::Int:
                case QMetaType::LongLong:
                case QMetaType::Double:
                    worksheet_write_number(ws, lxw_row_t(r), lxw_col_t(c), v.toDouble(), nullptr);
                    break;
                default: {
                    const QByteArray text = v.toString().toUtf8();
                    worksheet_write_string(ws, lxw_row_t(r), lxw_col_t(c), text.constData(), nullptr);
                }
                }
            }
        }
    }
    // Writes the file and frees the workbook with its sheets and formats; nothing can be read
    // before this call.
    workbook_close(wb);
    QFile f(QString::fromUtf8(path));
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

namespace {

quint32 le32(const QByteArray &b, qsizetype at)
{
    // The quint8 casts stop a signed char from extending its sign: 0xFF has to count as 255, not
    // -1.
    return quint32(quint8(b[at])) | quint32(quint8(b[at + 1])) << 8 | quint32(quint8(b[at + 2])) << 16 |
           quint32(quint8(b[at + 3])) << 24;
}

quint16 le16(const QByteArray &b, qsizetype at)
{
    return quint16(quint8(b[at]) | quint8(b[at + 1]) << 8);
}

void put16(QByteArray &out, quint32 v)
{
    out.append(char(v & 0xFF));
    out.append(char((v >> 8) & 0xFF));
}

void put32(QByteArray &out, quint32 v)
{
    // Low half first, so 0x04034b50 comes out as the bytes 50 4b 03 04, the "PK" signature of a
    // local header.
    put16(out, v & 0xFFFF);
    put16(out, v >> 16);
}

} // namespace

QByteArray withPaddingEntries(const QByteArray &zip, int count)
{
    // The end record sits last in the archive, hence the search from the back.
    const qsizetype end = zip.lastIndexOf(QByteArray("PK\x05\x06", 4));
    if (end < 0)
        return {};
    const int entries = le16(zip, end + 10);
    const quint32 cdSize = le32(zip, end + 12);
    const quint32 cdOffset = le32(zip, end + 16);
    // New local entries are appended behind the old ones, so the offsets already in the central
    // directory stay valid.
    QByteArray locals = zip.left(cdOffset);
    QByteArray central = zip.mid(cdOffset, cdSize);
    // Numbering continues from the existing total: 12 entries and a count of 15 add pad/12, pad/13
    // and pad/14. With a count of 12 or less nothing is added.
    for (int i = entries; i < count; ++i) {
        const QByteArray name = "pad/" + QByteArray::number(i);
        const quint32 offset = quint32(locals.size());
        put32(locals, 0x04034b50);
        put16(locals, 20);
        for (int k = 0; k < 4; ++k) // flags, method (stored), time, date
            put16(locals, 0);
        // Zero is also the correct CRC-32 of empty data, so these entries pass a checksum test.
        for (int k = 0; k < 3; ++k) // crc, sizes
            put32(locals, 0);
        put16(locals, quint32(name.size()));
        put16(locals, 0);
        locals.append(name);
        put32(central, 0x02014b50);
        put16(central, 20);
        put16(central, 20);
        for (int k = 0; k < 4; ++k)
            put16(central, 0);
        for (int k = 0; k < 3; ++k)
            put32(central, 0);
        put16(central, quint32(name.size()));
        for (int k = 0; k < 4; ++k) // extra, comment, disk, internal attributes
            put16(central, 0);
        put32(central, 0);
        // Points back to the local header written above; it was taken before that header was
        // appended.
        put32(central, offset);
        central.append(name);
    }
    const int total = qMax(entries, count);
    QByteArray out = locals;
    const quint32 newOffset = quint32(out.size());
    out.append(central);
    put32(out, 0x06054b50);
    put16(out, 0);
    put16(out, 0);
    // Entries on this disk, then in total. Both fields have 16 bits, which limits the count this
    // format can carry.
    put16(out, quint32(total));
    put16(out, quint32(total));
    put32(out, quint32(central.size()));
    put32(out, newOffset);
    put16(out, 0);
    return out;
}

} // namespace zoz::testkit

// Encodes a Workbook with libxlsxwriter; the library stays inside this file.
#include "export_kit/xlsx/Workbook.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QTemporaryDir>

#include <xlsxwriter.h>

#include <cmath>
#include <memory>

namespace zoz::exportkit {

namespace {

// Closes the workbook when toXlsx() leaves early with an error. On the normal path toXlsx()
// releases the handle and closes it itself, because a deleter cannot pass on the result code.
struct WorkbookCloser
{
    void operator()(lxw_workbook *wb) const
    {
        if (wb)
            workbook_close(wb);
    }
};
using WorkbookHandle = std::unique_ptr<lxw_workbook, WorkbookCloser>;

// Excel keeps at most this many characters in a cell.
constexpr int kMaxCellText = 32767;

uint8_t borderOf(BorderLine line)
{
    switch (line) {
    case BorderLine::none:
        return LXW_BORDER_NONE;
    case BorderLine::thin:
        return LXW_BORDER_THIN;
    case BorderLine::medium:
        return LXW_BORDER_MEDIUM;
    }
    return LXW_BORDER_NONE;
}

// Mixes the fields that CellStyle compares, so equal styles get equal hashes. Different styles may
// collide; formatFor() settles that with a full comparison.
size_t hashOf(const CellStyle &s)
{
    size_t h = qHash(s.fontSize) ^ (size_t(s.bold) << 1) ^ (size_t(s.horizontal) << 2) ^
               (size_t(s.vertical) << 5) ^ (size_t(s.wrap) << 8);
    // The added 1 keeps black apart from no colour: 0x000000 counts as 1 and an unset colour as 0.
    h = h * 31 + (s.fontColor ? *s.fontColor + 1 : 0);
    h = h * 31 + (s.background ? *s.background + 1 : 0);
    // The factor 0x1000000 puts the line kind above the 24 bits of colour, so a thin black border
    // adds 0x1000000. Multiplying by 31 at each side makes the order count: a top border and a
    // bottom border hash differently.
    for (const CellBorder &b : {s.top, s.bottom, s.left, s.right})
        h = h * 31 + size_t(b.line) * 0x1000000u + b.color;
    return h ^ qHash(s.numberFormat);
}

// One xlsx format per distinct style: a sheet of a thousand cells in four looks makes four.
class FormatCache
{
public:
    explicit FormatCache(lxw_workbook *wb)
        : m_wb(wb)
    {}

    // Returns the format already made for an equal style, or creates and remembers one. No style
    // gives null, which the library takes as the default look. The formats belong to the workbook,
    // so the pointers must not be used once it is closed.
    lxw_format *formatFor(const std::optional<CellStyle> &style)
    {
        if (!style)
            return nullptr;
        const size_t h = hashOf(*style);
        // Styles that share a hash sit side by side in the multimap; only the one that compares
        // equal is reused.
        auto range = m_formats.equal_range(h);
        for (auto it = range.first; it != range.second; ++it) {
            if (it->second.first == *style)
                return it->second.second;
        }
        lxw_format *f = create(*style);
        m_formats.emplace(h, std::make_pair(*style, f));
        return f;
    }

private:
    // Translates the style into library calls. General and bottom alignment set nothing, since
    // they are already the defaults of an xlsx cell.
    lxw_format *create(const CellStyle &s)
    {
        lxw_format *f = workbook_add_format(m_wb);
        if (s.fontColor)
            format_set_font_color(f, *s.fontColor);
        if (s.background) {
            // The colour needs a fill pattern to show; the solid one covers the whole cell.
            format_set_pattern(f, LXW_PATTERN_SOLID);
            format_set_bg_color(f, *s.background);
        }
        format_set_font_size(f, s.fontSize);
        if (s.bold)
            format_set_bold(f);
        switch (s.horizontal) {
        case HorizontalAlign::general:
            break;
        case HorizontalAlign::left:
            format_set_align(f, LXW_ALIGN_LEFT);
            break;
        case HorizontalAlign::center:
            format_set_align(f, LXW_ALIGN_CENTER);
            break;
        case HorizontalAlign::right:
            format_set_align(f, LXW_ALIGN_RIGHT);
            break;
        }
        // The library keeps horizontal and vertical alignment apart, so this second call does not
        // undo the first.
        switch (s.vertical) {
        case VerticalAlign::top:
            format_set_align(f, LXW_ALIGN_VERTICAL_TOP);
            break;
        case VerticalAlign::center:
            format_set_align(f, LXW_ALIGN_VERTICAL_CENTER);
            break;
        case VerticalAlign::bottom:
            break;
        }
        if (s.wrap)
            format_set_text_wrap(f);
        format_set_top(f, borderOf(s.top.line));
        format_set_bottom(f, borderOf(s.bottom.line));
        format_set_left(f, borderOf(s.left.line));
        format_set_right(f, borderOf(s.right.line));
        if (s.top.line != BorderLine::none)
            format_set_top_color(f, s.top.color);
        if (s.bottom.line != BorderLine::none)
            format_set_bottom_color(f, s.bottom.color);
        if (s.left.line != BorderLine::none)
            format_set_left_color(f, s.left.color);
        if (s.right.line != BorderLine::none)
            format_set_right_color(f, s.right.color);
        if (!s.numberFormat.isEmpty())
            format_set_num_format(f, s.numberFormat.toUtf8().constData());
        return f;
    }

    // Not owned; the workbook must stay open as long as the cache is used.
    lxw_workbook *m_wb;
    std::unordered_multimap<size_t, std::pair<CellStyle, lxw_format *>> m_formats;
};

// Picks the library call from the stored type of the value; types without a case are written as
// text. A cell without a value is written only if it has a format, as a blank that carries the
// look. The library's error code goes back to the caller.
lxw_error writeCell(lxw_worksheet *ws, int row, int column, const Cell &cell, lxw_format *format,
                    lxw_format *dateFormat)
{
    const auto r = lxw_row_t(row);
    const auto c = lxw_col_t(column);
    if (!cell.hasValue())
        return format ? worksheet_write_blank(ws, r, c, format) : LXW_NO_ERROR;
    // All numeric types go through double, the number type of a spreadsheet: whole numbers beyond
    // 2^53 (9007199254740992) may lose their last digits.
    switch (cell.value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float: {
        // A spreadsheet has no NaN or infinity: such a value would make the file unreadable.
        const double number = cell.value.toDouble();
        if (!std::isfinite(number))
            return format ? worksheet_write_blank(ws, r, c, format) : LXW_NO_ERROR;
        return worksheet_write_number(ws, r, c, number, format);
    }
    case QMetaType::Bool:
        return worksheet_write_boolean(ws, r, c, cell.value.toBool(), format);
    case QMetaType::QDate: {
        const QDate d = cell.value.toDate();
        lxw_datetime dt{d.year(), uint8_t(d.month()), uint8_t(d.day()), 0, 0, 0};
        // dateFormat serves only cells without a style. A styled date uses its style alone, whose
        // numberFormat must then be a date format, or the cell shows a day count.
        return worksheet_write_datetime(ws, r, c, &dt, format ? format : dateFormat);
    }
    default: {
        // Always a text: "=SUM(...)" typed by a teacher stays the text they typed.
        QString text = cell.value.toString();
        // The library refuses longer strings with an error, which would make toXlsx() give up on
        // the whole workbook.
        if (text.size() > kMaxCellText)
            text.truncate(kMaxCellText);
        return worksheet_write_string(ws, r, c, text.toUtf8().constData(), format);
    }
    }
}

// Tells whether a cell lies in one of the ranges; both corners are included.
bool inMerge(const QList<MergedRange> &merges, int row, int column)
{
    for (const MergedRange &m : merges) {
        if (row >= m.firstRow && row <= m.lastRow && column >= m.firstColumn && column <= m.lastColumn)
            return true;
    }
    return false;
}

} // namespace

// Builds the file in a temporary folder, then returns its bytes. For a sheet, the order is sizes
// and panes, merged ranges, then single cells, because the cell pass must be able to write over
// the blanks left by a merge. Failures go through fail(), which fills error if given and returns
// an empty array; on success error is left untouched.
QByteArray Workbook::toXlsx(QString *error) const
{
    auto fail = [error](const QString &message) {
        if (error)
            *error = message;
        return QByteArray();
    };
    if (m_sheets.empty())
        return fail(QStringLiteral("Le classeur ne contient aucune feuille."));

    // libxlsxwriter writes to a file: a private temporary folder, read back whole.
    QTemporaryDir temp;
    if (!temp.isValid())
        return fail(QStringLiteral("Impossible de préparer le classeur (dossier temporaire)."));
    const QString file = temp.filePath(QStringLiteral("workbook.xlsx"));
    // The library takes the path as plain bytes, so it is converted to the encoding used for file
    // names.
    const QByteArray nativePath = QFile::encodeName(QDir::toNativeSeparators(file));

    lxw_workbook_options options{};
    // Constant memory mode would require rows to be written in order. Here the merges write to
    // rows that the cell loop visits again later, so the sheet must stay in memory.
    options.constant_memory = LXW_FALSE;
    options.tmpdir = nullptr;
    // Declared after the temporary folder, so on an early return the workbook is closed before its
    // folder is removed.
    WorkbookHandle wb(workbook_new_opt(nativePath.constData(), &options));
    if (!wb)
        return fail(QStringLiteral("Impossible de créer le classeur."));
    FormatCache formats(wb.get());
    lxw_format *dateFormat = workbook_add_format(wb.get());
    format_set_num_format(dateFormat, "dd/mm/yyyy");

    for (const auto &sheetPtr : m_sheets) {
        const Sheet &sheet = *sheetPtr;
        lxw_worksheet *ws = workbook_add_worksheet(wb.get(), sheet.name().toUtf8().constData());
        if (!ws)
            return fail(QStringLiteral("Nom de feuille refusé : ") + sheet.name());
        if (sheet.rightToLeft())
            worksheet_right_to_left(ws);
        for (const auto &[column, width] : sheet.columnWidths())
            worksheet_set_column(ws, lxw_col_t(column), lxw_col_t(column), width, nullptr);
        for (const auto &[row, height] : sheet.rowHeights())
            worksheet_set_row(ws, lxw_row_t(row), height, nullptr);
        if (auto freeze = sheet.frozenPanes())
            worksheet_freeze_panes(ws, lxw_row_t(freeze->first), lxw_col_t(freeze->second));

        const auto &merges = sheet.mergedRanges();
        for (const MergedRange &m : merges) {
            const Cell *first = sheet.cell(m.firstRow, m.firstColumn);
            // The top left cell gives its format to the whole range.
            lxw_format *format = first ? formats.formatFor(first->style) : nullptr;
            worksheet_merge_range(ws, lxw_row_t(m.firstRow), lxw_col_t(m.firstColumn), lxw_row_t(m.lastRow),
                                  lxw_col_t(m.lastColumn), "", format);
            // The merge call can only write a text, here an empty one; the real value, with its
            // type, is then written over the first cell.
            if (first && first->hasValue())
                writeCell(ws, m.firstRow, m.firstColumn, *first, format, dateFormat);
        }
        for (int row = 0; row < sheet.rowCount(); ++row) {
            for (int column = 0; column < sheet.cellCount(row); ++column) {
                const Cell *cell = sheet.cell(row, column);
                // Skips the empty cells that growing a row leaves behind.
                if (!cell || (!cell->hasValue() && !cell->style))
                    continue;
                const bool merged = !merges.isEmpty() && inMerge(merges, row, column);
                if (merged) {
                    // The merge wrote the first cell and blanks; a cell of the range that has a
                    // look of its own keeps it.
                    const MergedRange *owner = nullptr;
                    for (const MergedRange &m : merges) {
                        if (row == m.firstRow && column == m.firstColumn)
                            owner = &m;
                    }
                    // For a merge of columns 0 to 2 in row 0, column 0 is skipped because it was
                    // written above. Column 1 is written again as a blank if it has a style, for
                    // example a border of its own; without a style it is skipped. A value stored
                    // there is not written.
                    if (owner || !cell->style)
                        continue;
                    worksheet_write_blank(ws, lxw_row_t(row), lxw_col_t(column),
                                          formats.formatFor(cell->style));
                    continue;
                }
                const lxw_error rc =
                    writeCell(ws, row, column, *cell, formats.formatFor(cell->style), dateFormat);
                // A cell that the library reports as outside the sheet is left out and the export
                // goes on; any other error ends it.
                if (rc != LXW_NO_ERROR && rc != LXW_ERROR_WORKSHEET_INDEX_OUT_OF_RANGE)
                    return fail(QStringLiteral("Erreur d'écriture du classeur : ") +
                                QString::fromUtf8(lxw_strerror(rc)));
            }
        }
    }
    // Closing is what writes the file, so write errors appear here. release() gives up ownership
    // first, otherwise the handle would close the workbook a second time. No format from the cache
    // may be used after this.
    const lxw_error rc = workbook_close(wb.release());
    if (rc != LXW_NO_ERROR)
        return fail(QStringLiteral("Erreur d'écriture du classeur : ") + QString::fromUtf8(lxw_strerror(rc)));
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("Impossible de relire le classeur produit."));
    // The bytes are read into memory before the temporary folder disappears with the function's
    // locals.
    return in.readAll();
}

} // namespace zoz::exportkit

/*
 * Holds the cells, sizes and merges of sheets in memory, to be read back or changed until the
 * workbook is encoded. Writes go through Sheet::at(), which grows the storage on demand, while
 * reads go through cell(), which never grows it. Rows have independent lengths, so readers use
 * cellCount() for each row. Workbook::addSheet() settles a valid, unique name before the sheet is
 * created.
 */
#include "export_kit/xlsx/Workbook.h"

#include <QDate>
#include <QDateTime>
#include <QSet>

namespace zoz::exportkit {

QString Cell::text() const
{
    if (!hasValue())
        return {};
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        // The shortest form that reads back as the same double: 0.1 gives "0.1", without trailing
        // digits.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate);
    default:
        return value.toString();
    }
}

// Grows the rows, then that row alone: at(2, 3) on an empty sheet makes three rows, the first two
// without cells and the third with four. Indexes must not be negative. The reference holds only
// until a later call grows the same storage.
Cell &Sheet::at(int row, int column)
{
    Q_ASSERT(row >= 0 && column >= 0);
    if (size_t(row) >= m_rows.size())
        m_rows.resize(size_t(row) + 1);
    auto &cells = m_rows[size_t(row)];
    if (size_t(column) >= cells.size())
        cells.resize(size_t(column) + 1);
    return cells[size_t(column)];
}

void Sheet::setValue(int row, int column, const QVariant &value)
{
    at(row, column).value = value;
}

void Sheet::setStyle(int row, int column, const CellStyle &style)
{
    at(row, column).style = style;
}

void Sheet::setCell(int row, int column, const QVariant &value, const CellStyle &style)
{
    Cell &c = at(row, column);
    c.value = value;
    c.style = style;
}

// Returns null outside the stored area. A place skipped over while a row grew gives an empty Cell
// instead, so callers must still check for a value or style. The pointer is subject to the same
// growth as at().
const Cell *Sheet::cell(int row, int column) const
{
    if (row < 0 || column < 0 || size_t(row) >= m_rows.size())
        return nullptr;
    const auto &cells = m_rows[size_t(row)];
    return size_t(column) < cells.size() ? &cells[size_t(column)] : nullptr;
}

int Sheet::cellCount(int row) const
{
    return row >= 0 && size_t(row) < m_rows.size() ? int(m_rows[size_t(row)].size()) : 0;
}

void Sheet::merge(int firstRow, int firstColumn, int lastRow, int lastColumn)
{
    // Reversed ranges and ranges of a single cell are ignored.
    if (lastRow < firstRow || lastColumn < firstColumn || (firstRow == lastRow && firstColumn == lastColumn))
        return;
    m_merges.append({firstRow, firstColumn, lastRow, lastColumn});
    at(lastRow, lastColumn); // the range exists in the sheet even when left empty
}

void Sheet::setRowHeight(int row, double points)
{
    m_rowHeights[row] = points;
}

std::optional<double> Sheet::rowHeight(int row) const
{
    auto it = m_rowHeights.find(row);
    return it == m_rowHeights.end() ? std::nullopt : std::optional<double>(it->second);
}

void Sheet::setColumnWidth(int column, double characters)
{
    m_columnWidths[column] = characters;
}

std::optional<double> Sheet::columnWidth(int column) const
{
    auto it = m_columnWidths.find(column);
    return it == m_columnWidths.end() ? std::nullopt : std::optional<double>(it->second);
}

Sheet &Workbook::addSheet(const QString &name)
{
    // Excel refuses these characters and names longer than 31 characters.
    QString clean = name;
    for (QChar &c : clean) {
        if (QStringLiteral("[]:*?/\\").contains(c) || c.category() == QChar::Other_Control)
            c = u'_';
    }
    clean = clean.trimmed();
    if (clean.startsWith(u'\''))
        clean[0] = u'_';
    if (clean.isEmpty())
        clean = QStringLiteral("Feuille");
    clean = clean.left(31);
    // Names are compared in lower case because Excel treats "Notes" and "notes" as the same sheet.
    QSet<QString> taken;
    for (const auto &s : m_sheets)
        taken.insert(s->name().toLower());
    QString unique = clean;
    for (int n = 2; taken.contains(unique.toLower()); ++n) {
        const QString suffix = QStringLiteral(" (") + QString::number(n) + u')';
        // The base is shortened to make room for the suffix: a 31 character name keeps 27
        // characters before " (2)", so the result is again 31.
        unique = clean.left(31 - int(suffix.size())) + suffix;
    }
    m_sheets.push_back(std::make_unique<Sheet>(unique));
    // Sheets are held by pointer, so this reference stays valid when more sheets are added.
    return *m_sheets.back();
}

} // namespace zoz::exportkit

#pragma once

#include "export_kit/xlsx/CellStyle.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace zoz::exportkit {

// One cell of a sheet: a value (null for none; text, whole or real number, boolean, date) and
// an optional style. Texts are always written as texts, never as formulas.
struct Cell
{
    QVariant value;
    std::optional<CellStyle> style;

    bool hasValue() const { return value.isValid() && !value.isNull(); }
    // The value as text: numbers in their shortest form with "." as decimal point.
    QString text() const;
};

struct MergedRange
{
    int firstRow = 0, firstColumn = 0, lastRow = 0, lastColumn = 0;
};

// A sheet kept whole in memory until the workbook is encoded, so its cells can still be read
// (to fit column widths) and restyled after they were written. Indexes are zero-based.
class Sheet
{
public:
    explicit Sheet(const QString &name)
        : m_name(name)
    {}

    QString name() const { return m_name; }

    void setValue(int row, int column, const QVariant &value);
    void setStyle(int row, int column, const CellStyle &style);
    void setCell(int row, int column, const QVariant &value, const CellStyle &style);
    // The cell, or null when none was ever written at that place.
    const Cell *cell(int row, int column) const;

    // Rows up to the last one written; cells of a row up to its last written column.
    int rowCount() const { return int(m_rows.size()); }
    int cellCount(int row) const;

    void merge(int firstRow, int firstColumn, int lastRow, int lastColumn);
    const QList<MergedRange> &mergedRanges() const { return m_merges; }

    void setRowHeight(int row, double points);
    std::optional<double> rowHeight(int row) const;
    void setColumnWidth(int column, double characters);
    std::optional<double> columnWidth(int column) const;
    const std::map<int, double> &rowHeights() const { return m_rowHeights; }
    const std::map<int, double> &columnWidths() const { return m_columnWidths; }

    void setRightToLeft(bool rtl) { m_rightToLeft = rtl; }
    bool rightToLeft() const { return m_rightToLeft; }
    // Rows above and columns left of the given cell stay in view.
    void freezePanes(int row, int column) { m_freeze = {row, column}; }
    std::optional<std::pair<int, int>> frozenPanes() const { return m_freeze; }

private:
    Cell &at(int row, int column);

    QString m_name;
    std::vector<std::vector<Cell>> m_rows;
    QList<MergedRange> m_merges;
    std::map<int, double> m_rowHeights;
    std::map<int, double> m_columnWidths;
    bool m_rightToLeft = false;
    std::optional<std::pair<int, int>> m_freeze;
};

// A workbook of sheets, encoded to xlsx bytes by libxlsxwriter in one go.
class Workbook
{
public:
    // Adds a sheet; the name is made valid for Excel (no []:*?/\, at most 31 characters, unique).
    Sheet &addSheet(const QString &name);
    int sheetCount() const { return int(m_sheets.size()); }
    Sheet &sheet(int index) { return *m_sheets.at(size_t(index)); }
    const Sheet &sheet(int index) const { return *m_sheets.at(size_t(index)); }

    // The xlsx file as bytes; empty with a message in error when it cannot be produced.
    QByteArray toXlsx(QString *error = nullptr) const;

private:
    std::vector<std::unique_ptr<Sheet>> m_sheets;
};

} // namespace zoz::exportkit

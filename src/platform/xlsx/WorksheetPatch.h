#pragma once

#include "platform/xlsx/PatchResult.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zoz::platform::xlsx {

// The edits of one worksheet part, written back as raw XML: the declaration, unknown namespaces,
// mc:Ignorable, comments and whitespace-only text (a <t xml:space="preserve"> </t> keeps its
// blank) stay as they were, with no indentation and no declaration added. A DOCTYPE is never
// processed: its entities are not expanded, and it is not written back.
//
// Rows are the workbook's row numbers (1 is the first row, Sheet::rows[row - 1] of the reader);
// columns are indexes from 0 (A is 0, as in Sheet::rows[i][column]). A row or cell without an
// "r" reference takes the position after the one before it, as the reader reads it; rows and
// cells are inserted with their reference, where no other keeps its position.
class WorksheetPatch
{
public:
    // The worksheet part's bytes (UTF-8) and, for cellStyleCount(), the workbook's styles part.
    // Refused with "Structure Excel invalide : balise <sheetData> introuvable." when the part has
    // no sheet data.
    static PatchResult<WorksheetPatch> parse(const QByteArray &sheetXml, const QByteArray &stylesXml = {});

    WorksheetPatch(WorksheetPatch &&other) noexcept;
    WorksheetPatch &operator=(WorksheetPatch &&other) noexcept;
    ~WorksheetPatch();

    // Sets hidden="1" on the rows of those numbers that the sheet holds; a missing row stays missing.
    void hideRows(const QList<int> &rowNumbers);
    // Gives one column its <col> entry: the width (with customWidth="1") when one is given, and
    // hidden="1", or no hidden attribute. A range that covers the column is split around it,
    // keeping its other attributes on every piece; a column without an entry gets one. The
    // entries stay sorted by min and never overlap; a sheet without <cols> gets one just before
    // <sheetData>.
    void setColumn(int column, std::optional<double> width, bool hidden);
    // The "s" of the column's first styled cell from the top; letters such as "M". It reads the
    // whole sheet: ask once per column, before the edits.
    std::optional<int> columnStyle(const QString &letters) const;
    // The number of cell styles (cellXfs) of the styles part; 0 without one.
    int cellStyleCount() const;

    // A number cell holding text ("12.5000", "." as the decimal point). A missing row is created
    // in number order and a missing cell in column order; style becomes the cell's "s" when it
    // has none. The cell's "t" and its old value (<v>, <is>) go; a formula and any other child
    // stay, and the value goes where the schema wants it (before <extLst>).
    void setNumber(int row, int column, const QString &text, std::optional<int> style = {});
    // An inline string cell (t="inlineStr"), created and placed as setNumber does.
    void setInlineString(int row, int column, const QString &text, std::optional<int> style = {});
    // Removes the cell's value (<v>, <is>) and its "t"; its style stays. Nothing when the cell
    // does not exist.
    void clearValue(int row, int column);

    // The part's bytes.
    QByteArray toBytes() const;

private:
    WorksheetPatch();
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zoz::platform::xlsx

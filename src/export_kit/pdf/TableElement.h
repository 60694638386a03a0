#pragma once

#include "export_kit/pdf/Element.h"

#include <QHash>
#include <QRectF>
#include <QList>
#include <QStringList>

#include <functional>

namespace zoz::exportkit::pdf {

// The width of one column: fixed in points, or a share of what the fixed columns leave.
struct TableColumn
{
    double fixed = 0;
    double flex = 0;

    static TableColumn fixedWidth(double points) { return {points, 0}; }
    static TableColumn flexible(double share = 1) { return {0, share}; }
};

struct TableCell
{
    ElementPtr content{};
    int span = 1; // columns covered (merged cells)
    std::optional<QColor> fill{};
    std::optional<Qt::Alignment> align{};
    std::optional<Edges> padding{};
};

struct TableRow
{
    QList<TableCell> cells{};
    std::optional<QColor> fill{};
    BorderSide bottomRule{}; // a line under this row only
    double minHeight = 0;
};

struct TableLines
{
    BorderSide outer{};
    BorderSide horizontal{}; // between rows
    BorderSide vertical{};   // between cells

    static TableLines all(double width, const QColor &color)
    {
        return {{width, color}, {width, color}, {width, color}};
    }
};

struct TableStyle
{
    Edges cellPadding = Edges::all(5);
    Qt::Alignment align = Qt::AlignHCenter | Qt::AlignVCenter;
    QHash<int, Qt::Alignment> columnAlign{}; // by column index, over align
    TableLines lines;
};

// The usual table of texts: one header row and rows of cell texts, with the look of the sheets.
struct TextTableContent
{
    QList<TableColumn> columns{}; // empty: one equal share per header
    QStringList headers{};
    QList<QStringList> rows{};
    TextStyle headerStyle{7, true, QColor(Qt::white)};
    std::optional<QColor> headerFill{};
    std::optional<Qt::Alignment> headerAlign{}; // unset: the column's alignment
    double headerMinHeight = 0;
    TextStyle cellStyle{7};
    Edges cellPadding = Edges::all(5);
    Qt::Alignment align = Qt::AlignHCenter | Qt::AlignVCenter;
    QHash<int, Qt::Alignment> columnAlign{};
    std::optional<QColor> evenRowFill{}; // the second, fourth... body rows
    BorderSide oddRowRule{};             // under the first, third... body rows
    TableLines lines;
    double rowMinHeight = 0;
    bool repeatHeader = true;
    // Builds the element of one body cell; null leaves the cell a plain text.
    std::function<ElementPtr(const QString &text, int row, int column)> cellBuilder{};
};

// Rows of cells over shared column widths. Header rows repeat at the top of every page the
// table flows onto; a page ends between rows, never inside one.
class Table : public Element
{
public:
    Table(QList<TableColumn> columns, QList<TableRow> headerRows, QList<TableRow> rows, TableStyle style);

    static std::shared_ptr<Table> fromTexts(const TextTableContent &textTable);

    int bodyRowCount() const { return int(m_rows.size()); }
    int headerRowCount() const { return int(m_headerRows.size()); }
    // The widths of the columns at a table width.
    QList<double> columnWidths(double width) const;

    void paint(QPainter &painter, const QPointF &at) const override;
    std::optional<SplitParts> split(const LayoutContext &ctx, double width, double available,
                                    bool atPageTop) override;

protected:
    QSizeF performLayout(const LayoutContext &ctx, const Constraints &constraints) override;

private:
    struct PlacedCell
    {
        QRectF rect; // within the table
        QPointF contentAt;
        const TableCell *cell = nullptr;
        int column = 0;
    };
    struct PlacedRow
    {
        const TableRow *row = nullptr;
        double y = 0, height = 0;
        QList<PlacedCell> cells;
    };

    PlacedRow layoutRow(const LayoutContext &ctx, const TableRow &row, const QList<double> &widths,
                        double y) const;
    double tableWidth(const Constraints &c) const;

    QList<TableColumn> m_columns;
    QList<TableRow> m_headerRows;
    QList<TableRow> m_rows;
    TableStyle m_style;
    QList<PlacedRow> m_placed;
};

} // namespace zoz::exportkit::pdf

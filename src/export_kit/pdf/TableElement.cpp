/*
 * Lays out rows of cells over shared column widths, cuts them between pages and paints them.
 * Layout fixes the column widths first, then places the rows one under the other, header rows
 * before body rows. Painting works from those placed records, which point into the table's own row
 * lists, so the rows must stay as they are between layout and paint. A split measures the rows
 * again and builds two new tables, which need a layout of their own before they are painted.
 */
#include "export_kit/pdf/TableElement.h"

#include "export_kit/pdf/TextElement.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zoz::exportkit::pdf {

Table::Table(QList<TableColumn> columns, QList<TableRow> headerRows, QList<TableRow> rows, TableStyle style)
    : m_columns(std::move(columns))
    , m_headerRows(std::move(headerRows))
    , m_rows(std::move(rows))
    , m_style(std::move(style))
{}

std::shared_ptr<Table> Table::fromTexts(const TextTableContent &textTable)
{
    // Without given columns the longest row sets the count, header or body: 3 headers and a row of
    // 5 texts give 5 equal columns, so the extra texts keep a place.
    QList<TableColumn> columns = textTable.columns;
    if (columns.isEmpty()) {
        qsizetype count = textTable.headers.size();
        for (const QStringList &row : textTable.rows)
            count = std::max(count, row.size());
        columns = QList<TableColumn>(count, TableColumn::flexible());
    }
    auto alignOf = [&](int column) { return textTable.columnAlign.value(column, textTable.align); };

    QList<TableRow> headerRows;
    if (!textTable.headers.isEmpty()) {
        TableRow header;
        header.fill = textTable.headerFill;
        header.minHeight = textTable.headerMinHeight;
        for (int c = 0; c < textTable.headers.size(); ++c) {
            TableCell cell;
            cell.content = std::make_shared<Text>(
                QList<TextSpan>{{textTable.headers[c], textTable.headerStyle}}, TextOptions{});
            // The header's side is settled here on the cell, since it may differ from its column.
            // Body cells leave theirs unset and layoutRow resolves it from the style.
            cell.align = textTable.headerAlign ? *textTable.headerAlign : alignOf(c);
            header.cells.append(cell);
        }
        headerRows.append(header);
    }
    QList<TableRow> rows;
    rows.reserve(textTable.rows.size());
    for (int r = 0; r < textTable.rows.size(); ++r) {
        TableRow row;
        row.minHeight = textTable.rowMinHeight;
        // r starts at 0, so r = 1 is the second row. The look is stored on the row itself, so the
        // stripes carry on unbroken when a split moves rows to another page.
        if (r % 2 == 1)
            row.fill = textTable.evenRowFill;
        else
            row.bottomRule = textTable.oddRowRule;
        const QStringList &texts = textTable.rows[r];
        for (int c = 0; c < texts.size(); ++c) {
            TableCell cell;
            if (textTable.cellBuilder)
                cell.content = textTable.cellBuilder(texts[c], r, c);
            if (!cell.content)
                cell.content =
                    std::make_shared<Text>(QList<TextSpan>{{texts[c], textTable.cellStyle}}, TextOptions{});
            row.cells.append(cell);
        }
        rows.append(row);
    }
    TableStyle style;
    style.cellPadding = textTable.cellPadding;
    style.align = textTable.align;
    style.columnAlign = textTable.columnAlign;
    style.lines = textTable.lines;
    // A header that does not repeat becomes the first body row: it is drawn once, flows like the
    // others and counts in bodyRowCount(). The stripes were chosen before this, so they do not
    // shift.
    if (!textTable.repeatHeader) {
        rows = headerRows + rows;
        headerRows.clear();
    }
    return std::make_shared<Table>(columns, headerRows, rows, style);
}

// Flexible columns share what the fixed ones leave. At width 500, one fixed column of 100 and
// shares of 1 and 3 give 100, 100 and 300. At width 300, fixed columns of 400 and 200 are scaled
// by 0.5 to 200 and 100, and flexible columns get 0.
QList<double> Table::columnWidths(double width) const
{
    double fixed = 0, flex = 0;
    for (const TableColumn &c : m_columns) {
        fixed += c.fixed;
        flex += c.flex;
    }
    // Fixed columns wider than the page shrink together rather than push the rest out.
    const double scale = fixed > width && fixed > 0 ? width / fixed : 1.0;
    const double unit = flex > 0 ? std::max(0.0, width - fixed * scale) / flex : 0;
    QList<double> widths;
    widths.reserve(m_columns.size());
    for (const TableColumn &c : m_columns)
        widths.append(c.fixed * scale + c.flex * unit);
    return widths;
}

// A table fills a bounded width. With no bound, a flexible share has nothing to divide and counts
// as 40 points: a fixed 100 and a share of 2 make 180, raised to the minimum width if that is
// larger.
double Table::tableWidth(const Constraints &c) const
{
    if (std::isfinite(c.maxWidth))
        return c.maxWidth;
    double w = 0;
    for (const TableColumn &col : m_columns)
        w += col.fixed + col.flex * 40;
    return std::max(w, c.minWidth);
}

// Works in two passes, because the row's height is known only after its cells have been measured.
// The first places the cells from left to right and lays out their contents; the second gives them
// the common height and positions the contents inside. The result keeps pointers to the row and
// its cells.
Table::PlacedRow Table::layoutRow(const LayoutContext &ctx, const TableRow &row, const QList<double> &widths,
                                  double y) const
{
    PlacedRow placed;
    placed.row = &row;
    placed.y = y;
    placed.cells.reserve(row.cells.size());
    double height = row.minHeight;
    int column = 0;
    double x = 0;
    for (const TableCell &cell : row.cells) {
        // Cells past the last column are left out of the row.
        if (column >= widths.size())
            break;
        // A span covers at least one column and stops at the table's edge: in 4 columns, a span of
        // 5 starting at column 2 covers 2, and a span of 0 counts as 1.
        const int span = std::clamp(cell.span, 1, int(widths.size()) - column);
        double w = 0;
        for (int k = 0; k < span; ++k)
            w += widths[column + k];
        const Edges pad = cell.padding.value_or(m_style.cellPadding);
        const double inner = std::max(0.0, w - pad.horizontal());
        // The nearest setting wins: the cell's own side, then its column's, then the table's.
        const Qt::Alignment align = cell.align.value_or(m_style.columnAlign.value(column, m_style.align));
        QSizeF s;
        if (cell.content) {
            if (auto *text = dynamic_cast<Text *>(cell.content.get())) {
                // A text fills its cell and takes the cell's side unless it chose its own.
                text->setDefaultAlign(align & Qt::AlignHorizontal_Mask);
                s = text->layout(ctx, Constraints::tight(inner));
            } else {
                // Other elements may stay narrower than the cell; the second pass moves them to
                // their side.
                s = cell.content->layout(ctx, Constraints::loose(inner));
            }
        }
        height = std::max(height, s.height() + pad.vertical());
        placed.cells.append({QRectF(x, y, w, 0), QPointF(), &cell, column});
        x += w;
        column += span;
    }
    placed.height = height;
    for (PlacedCell &pc : placed.cells) {
        pc.rect.setHeight(height);
        const Edges pad = pc.cell->padding.value_or(m_style.cellPadding);
        const Qt::Alignment align =
            pc.cell->align.value_or(m_style.columnAlign.value(pc.column, m_style.align));
        const QSizeF s = pc.cell->content ? pc.cell->content->size() : QSizeF();
        const double freeW = pc.rect.width() - pad.horizontal() - s.width();
        const double freeH = height - pad.vertical() - s.height();
        // Padding is taken off before the free room is shared: a 40 wide content in a 100 wide
        // cell with 5 on both sides leaves 50, so centring moves it by 25. Vertically, an
        // alignment that names neither top nor bottom centres.
        const double dx = align & Qt::AlignHCenter ? freeW / 2 : (align & Qt::AlignRight ? freeW : 0);
        const double dy = align & Qt::AlignTop ? 0 : (align & Qt::AlignBottom ? freeH : freeH / 2);
        // Content larger than its cell has negative free room. It then starts at the padding
        // corner and runs over to the right or below, where paint clips it.
        pc.contentAt = QPointF(pc.rect.x() + pad.left + std::max(0.0, dx), y + pad.top + std::max(0.0, dy));
    }
    return placed;
}

QSizeF Table::performLayout(const LayoutContext &ctx, const Constraints &c)
{
    const double width = tableWidth(c);
    const QList<double> widths = columnWidths(width);
    // Layout may run more than once on the same table, so the rows placed before are dropped.
    m_placed.clear();
    double y = 0;
    for (const TableRow &row : m_headerRows) {
        m_placed.append(layoutRow(ctx, row, widths, y));
        y += m_placed.last().height;
    }
    for (const TableRow &row : m_rows) {
        m_placed.append(layoutRow(ctx, row, widths, y));
        y += m_placed.last().height;
    }
    return {width, y};
}

// Returns nullopt when there is nothing to cut, two nulls when no body row can be placed here, and
// otherwise a head and a tail. With a header of 20, rows of 30 and 100 available, two rows reach
// 80 and a third would reach 110, so the head takes two.
std::optional<SplitParts> Table::split(const LayoutContext &ctx, double width, double available,
                                       bool atPageTop)
{
    const QList<double> widths = columnWidths(width);
    double y = 0;
    // The header takes its room first, because the head carries it as well as the tail.
    for (const TableRow &row : m_headerRows)
        y += layoutRow(ctx, row, widths, y).height;
    qsizetype fitting = 0;
    for (const TableRow &row : m_rows) {
        const double h = layoutRow(ctx, row, widths, y).height;
        // The small tolerance keeps a row that fits exactly from being moved by rounding in the
        // sums.
        if (y + h > available + 0.01)
            break;
        y += h;
        ++fitting;
    }
    if (fitting == 0) {
        if (!atPageTop || m_rows.isEmpty())
            return SplitParts{nullptr, nullptr};
        fitting = 1; // a row taller than a page still goes somewhere
    }
    // This also catches a table whose single row is taller than the page: there is nothing left
    // for a tail.
    if (fitting >= m_rows.size())
        return std::nullopt;
    // Both parts take the same columns and style, so their columns line up when they are laid out
    // at the same width.
    auto head = std::make_shared<Table>(m_columns, m_headerRows, m_rows.mid(0, fitting), m_style);
    auto tail = std::make_shared<Table>(m_columns, m_headerRows, m_rows.mid(fitting), m_style);
    return SplitParts{head, tail};
}

void Table::paint(QPainter &painter, const QPointF &at) const
{
    painter.save();
    painter.translate(at);
    const double width = size().width();
    // Fills first, then contents, then every line over them.
    for (const PlacedRow &row : m_placed) {
        // The row's fill goes under the fills of its cells, so a cell can override its row's
        // colour.
        if (row.row->fill)
            painter.fillRect(QRectF(0, row.y, width, row.height), *row.row->fill);
        for (const PlacedCell &cell : row.cells) {
            if (cell.cell->fill)
                painter.fillRect(cell.rect, *cell.cell->fill);
        }
    }
    // Every change of the painter's state is written to the page (and clips are written whole
    // again after it), so a cell is clipped only when its content passes its edges; the texts
    // that fit are drawn together, one run per font and colour.
    GlyphBatch texts;
    for (const PlacedRow &row : m_placed) {
        for (const PlacedCell &cell : row.cells) {
            if (!cell.cell->content)
                continue;
            const QRectF content(cell.contentAt, cell.cell->content->size());
            if (cell.rect.adjusted(-0.01, -0.01, 0.01, 0.01).contains(content)) {
                const auto *text = dynamic_cast<const Text *>(cell.cell->content.get());
                // The batch refuses texts it cannot merge, such as right-to-left ones, and leaves
                // them wholly undrawn, so they are painted here at once.
                if (!text || !texts.add(*text, cell.contentAt))
                    cell.cell->content->paint(painter, cell.contentAt);
                continue;
            }
            painter.save();
            // Intersecting keeps a clip that the caller has already set.
            painter.setClipRect(cell.rect, Qt::IntersectClip);
            cell.cell->content->paint(painter, cell.contentAt);
            painter.restore();
        }
    }
    // The gathered texts must be drawn before the first line, or they would cover the lines.
    texts.paint(painter);
    // Lines in the same pen go out together, as one stroked path on a PDF page.
    QList<QLineF> pending;
    BorderSide pendingSide;
    const auto flush = [&] {
        if (pending.isEmpty())
            return;
        QPen pen(pendingSide.color, pendingSide.width);
        // A square cap runs half the pen's width past both ends, which fills the corners where the
        // outer lines meet.
        pen.setCapStyle(Qt::SquareCap);
        painter.setPen(pen);
        painter.drawLines(pending);
        pending.clear();
    };
    auto line = [&](const BorderSide &side, QPointF a, QPointF b) {
        if (!side.visible())
            return;
        // Waiting lines are drawn with the old side, so the flush must come before pendingSide
        // changes. Only consecutive lines of one side are joined, which keeps the order in which
        // they were asked for.
        if (side != pendingSide)
            flush();
        pendingSide = side;
        pending.append(QLineF(a, b));
    };
    const TableLines &lines = m_style.lines;
    // A line between cells runs down as far as the rows below keep it: one line, not one per row.
    QList<QLineF> downward;
    // Ends the open vertical lines that the given row does not carry on. A line goes on when the
    // row starts where the line ends and has a cell edge at the same x. With two rows split at x =
    // 100 from 0 to 40 and a merged row below, one line from 0 to 40 is drawn. Null ends them all.
    const auto closeDownward = [&](const PlacedRow *row) {
        downward.removeIf([&](const QLineF &l) {
            const bool continues =
                row && std::abs(l.y2() - row->y) < 0.001 &&
                std::any_of(row->cells.cbegin(), row->cells.cend(),
                            [&](const PlacedCell &c) { return std::abs(c.rect.right() - l.x1()) < 0.001; });
            if (!continues)
                line(lines.vertical, l.p1(), l.p2());
            return !continues;
        });
    };
    for (qsizetype i = 0; i < m_placed.size(); ++i) {
        const PlacedRow &row = m_placed[i];
        const double bottom = row.y + row.height;
        // The rule is moved up by half its width so that it stays inside its row: for a row ending
        // at 20 and a width of 1, it is centred on 19.5.
        if (row.row->bottomRule.visible())
            line(row.row->bottomRule, {0, bottom - row.row->bottomRule.width / 2},
                 {width, bottom - row.row->bottomRule.width / 2});
        // The last row gets no line between rows; the table's bottom edge belongs to the outer
        // line.
        if (i + 1 < m_placed.size())
            line(lines.horizontal, {0, bottom}, {width, bottom});
        // Must come before this row's cells are looked at: afterwards the lines still open are
        // those this row continues, so a match on x alone is enough to extend one.
        closeDownward(&row);
        for (const PlacedCell &cell : row.cells) {
            const double right = cell.rect.right();
            // The table's right edge is left to the outer line.
            if (right >= width - 0.01)
                continue;
            auto open = std::find_if(downward.begin(), downward.end(),
                                     [&](const QLineF &l) { return std::abs(l.x1() - right) < 0.001; });
            if (open != downward.end())
                open->setP2({open->x2(), bottom});
            else
                downward.append(QLineF(right, row.y, right, bottom));
        }
    }
    // No row follows the last one, so the lines still open are drawn now.
    closeDownward(nullptr);
    if (lines.outer.visible() && !m_placed.isEmpty()) {
        const double h = size().height();
        line(lines.outer, {0, 0}, {width, 0});
        line(lines.outer, {0, h}, {width, h});
        line(lines.outer, {0, 0}, {0, h});
        line(lines.outer, {width, 0}, {width, h});
    }
    // The last group of lines is still waiting here, and it needs the translated painter, so this
    // must come before restore.
    flush();
    painter.restore();
}

} // namespace zoz::exportkit::pdf

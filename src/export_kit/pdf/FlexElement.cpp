/*
 * Arranges children in rows, columns and wrapped lines, and divides columns at page ends. Layout
 * measures the children, then stores their offsets from the container's corner; paint adds those
 * offsets to its own position, so layout has to come first. Splitting builds new columns that
 * share the child pointers instead of copying the children, and these columns need a layout of
 * their own before they are painted.
 */
#include "export_kit/pdf/FlexElement.h"

#include <algorithm>
#include <cmath>

namespace zoz::exportkit::pdf {

namespace {

// Builders may leave a child out by passing null.
QList<ElementPtr> withoutNulls(QList<ElementPtr> children)
{
    // Layout, paint and split use the children without checking them, so nulls have to go here. A
    // dropped child also costs no spacing.
    children.removeIf([](const ElementPtr &child) { return !child; });
    return children;
}

} // namespace

Flex::Flex(Axis axis, FlexStyle style, QList<ElementPtr> children)
    : m_axis(axis)
    , m_style(style)
    , m_children(withoutNulls(std::move(children)))
{}

QSizeF Flex::performLayout(const LayoutContext &ctx, const Constraints &c)
{
    return m_axis == Axis::horizontal ? layoutRow(ctx, c) : layoutColumn(ctx, c);
}

// Turns child lengths into offsets: lead goes before the first child, and between goes after each
// one. The free space passed in already excludes the style's spacing, so shares of it are added on
// top of that spacing.
void Flex::distribute(double free, const QList<double> &lengths)
{
    const qsizetype n = lengths.size();
    free = std::max(0.0, free);
    double lead = 0, between = m_style.spacing;
    switch (m_style.main) {
    case MainAxis::start:
        break;
    case MainAxis::center:
        lead = free / 2;
        break;
    case MainAxis::end:
        lead = free;
        break;
    case MainAxis::spaceBetween:
        // Three children with 20 free have two gaps, and each grows by 10. A single child has no
        // gap and stays at the start.
        if (n > 1)
            between += free / double(n - 1);
        else
            lead = 0;
        break;
    case MainAxis::spaceAround:
        if (n > 0) {
            // Each child gets an equal margin on both sides: 2 children with 40 free give 10 at
            // each end and 20 more between them.
            lead = free / double(n) / 2;
            between += free / double(n);
        }
        break;
    case MainAxis::spaceEvenly:
        if (n > 0) {
            // Ends and gaps get equal shares: 2 children with 30 free give 10 before, 10 between
            // and 10 after.
            lead = free / double(n + 1);
            between += free / double(n + 1);
        }
        break;
    }
    double pos = lead;
    for (qsizetype i = 0; i < n; ++i) {
        if (m_axis == Axis::horizontal)
            m_positions[i].setX(pos);
        else
            m_positions[i].setY(pos);
        pos += lengths[i] + between;
    }
}

QSizeF Flex::layoutRow(const LayoutContext &ctx, const Constraints &c)
{
    const qsizetype n = m_children.size();
    m_positions = QList<QPointF>(n);
    // All the spacing is reserved before any child is measured, so the room offered below already
    // leaves space for the gaps.
    const double spacing = n > 1 ? m_style.spacing * double(n - 1) : 0;
    const double available = std::isfinite(c.maxWidth) ? c.maxWidth : kUnbounded;
    double totalFlex = 0;
    QList<double> widths(n, 0);
    double used = spacing;
    double height = 0;
    // Children without a flex are measured first, because the flexible ones share what these
    // leave. Each is offered only the width its predecessors left, so order matters and a late
    // child may be offered 0.
    for (qsizetype i = 0; i < n; ++i) {
        if (m_children[i]->flex() > 0) {
            totalFlex += m_children[i]->flex();
            continue;
        }
        const double room = std::isfinite(available) ? std::max(0.0, available - used) : kUnbounded;
        const QSizeF s = m_children[i]->layout(ctx, Constraints::loose(room));
        widths[i] = s.width();
        used += s.width();
        height = std::max(height, s.height());
    }
    // In an unbounded row there is no leftover to share, so flexible children get width 0. The
    // value is fixed before the loop because used keeps growing inside it.
    const double freeForFlex = std::isfinite(available) ? std::max(0.0, available - used) : 0;
    for (qsizetype i = 0; i < n; ++i) {
        if (m_children[i]->flex() <= 0)
            continue;
        // With 100 left and flexes of 1 and 3, the children get 25 and 75.
        const double w = totalFlex > 0 ? freeForFlex * m_children[i]->flex() / totalFlex : 0;
        const QSizeF s = m_children[i]->layout(ctx, Constraints::tight(w));
        widths[i] = s.width();
        used += s.width();
        height = std::max(height, s.height());
    }
    height = std::max(height, c.minHeight);
    // The row height is known only once every child has been measured, so stretching needs a
    // second layout. It pins each width to the first result and raises only the minimum height.
    if (m_style.cross == CrossAxis::stretch) {
        for (qsizetype i = 0; i < n; ++i) {
            Constraints cc = Constraints::tight(widths[i]);
            cc.minHeight = height;
            m_children[i]->layout(ctx, cc);
        }
    }
    // A filling row reports the full width, or more if its children overflow. In a bounded row
    // with a flexible child the leftover is already used up, so the main-axis alignment has
    // nothing to distribute.
    const bool fill = !m_style.shrinkToContent && std::isfinite(available);
    const double width = fill ? std::max(available, used) : used;
    distribute(width - used, widths);
    for (qsizetype i = 0; i < n; ++i) {
        const double h = m_children[i]->size().height();
        double y = 0;
        if (m_style.cross == CrossAxis::center)
            y = (height - h) / 2;
        else if (m_style.cross == CrossAxis::end)
            y = height - h;
        m_positions[i].setY(y);
    }
    return {width, height};
}

QSizeF Flex::layoutColumn(const LayoutContext &ctx, const Constraints &c)
{
    const qsizetype n = m_children.size();
    m_positions = QList<QPointF>(n);
    const double available = c.maxWidth;
    // Stretching needs a finite width: tight constraints at infinity would force an infinite
    // minimum width on the children.
    const bool stretch = m_style.cross == CrossAxis::stretch && std::isfinite(available);
    QList<double> heights(n, 0);
    double used = n > 1 ? m_style.spacing * double(n - 1) : 0;
    double width = 0;
    double totalFlex = 0;
    for (qsizetype i = 0; i < n; ++i) {
        // Shares of the height exist only where the column has a height of its own.
        if (m_children[i]->flex() > 0 && std::isfinite(c.maxHeight)) {
            totalFlex += m_children[i]->flex();
            continue;
        }
        const QSizeF s = m_children[i]->layout(ctx, stretch ? Constraints::tight(available)
                                                            : Constraints::loose(available));
        heights[i] = s.height();
        used += s.height();
        width = std::max(width, s.width());
    }
    // Flexes are summed only under a finite maxHeight, so the subtraction below stays finite.
    if (totalFlex > 0) {
        const double free = std::max(0.0, c.maxHeight - used);
        for (qsizetype i = 0; i < n; ++i) {
            if (m_children[i]->flex() <= 0)
                continue;
            Constraints cc = stretch ? Constraints::tight(available) : Constraints::loose(available);
            // With 60 free and flexes of 1 and 2, the children get 20 and 40. The minimum makes a
            // short child fill its share, while a taller one keeps its own height and adds to
            // used.
            cc.minHeight = cc.maxHeight = free * m_children[i]->flex() / totalFlex;
            const QSizeF s = m_children[i]->layout(ctx, cc);
            heights[i] = s.height();
            used += s.height();
            width = std::max(width, s.width());
        }
    }
    // Centred, end-aligned and stretched columns use the whole width so placement means something.
    if (m_style.cross != CrossAxis::start && std::isfinite(available))
        width = available;
    width = std::max(width, c.minWidth);
    // Applying the minimum here, before layout() does, lets the alignment see the extra height as
    // free space: 50 used under a minimum of 80 leaves 30 to distribute.
    const double height = std::max(used, c.minHeight);
    distribute(height - used, heights);
    for (qsizetype i = 0; i < n; ++i) {
        const double w = m_children[i]->size().width();
        double x = 0;
        if (m_style.cross == CrossAxis::center)
            x = (width - w) / 2;
        else if (m_style.cross == CrossAxis::end)
            x = width - w;
        m_positions[i].setX(x);
    }
    return {width, height};
}

void Flex::paint(QPainter &painter, const QPointF &at) const
{
    // Before the first layout there are no positions, so the second bound makes this paint nothing
    // instead of reading past the list.
    for (qsizetype i = 0; i < m_children.size() && i < m_positions.size(); ++i)
        m_children[i]->paint(painter, at + m_positions[i]);
}

// Walks the children in order, adding up their heights until one does not fit or a page break
// comes. Those before it form the head and those after it the tail; only the child at the boundary
// is itself asked to split. Heights are measured without a height limit, so a flexible child
// counts with its natural height here. Rows never split.
std::optional<SplitParts> Flex::split(const LayoutContext &ctx, double width, double available,
                                      bool atPageTop)
{
    if (m_axis != Axis::vertical)
        return std::nullopt;
    const bool stretch = m_style.cross == CrossAxis::stretch;
    const Constraints cc = stretch ? Constraints::tight(width) : Constraints::loose(width);
    double y = 0;
    QList<ElementPtr> head;
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        const ElementPtr &child = m_children[i];
        const double gap = head.isEmpty() ? 0 : m_style.spacing;
        if (child->isPageBreak()) {
            if (head.isEmpty() && atPageTop)
                continue; // a break at the top of a page would only leave an empty page
            // The break goes into neither part, so this split uses it up.
            QList<ElementPtr> rest = m_children.mid(i + 1);
            auto headColumn = std::make_shared<Flex>(m_axis, m_style, head);
            auto tailColumn = std::make_shared<Flex>(m_axis, m_style, rest);
            return SplitParts{head.isEmpty() ? nullptr : headColumn, tailColumn};
        }
        const double h = child->layout(ctx, cc).height();
        // The tolerance keeps rounding in the sum from pushing out a child that fits exactly. With
        // spacing 5 and 100 available, children of 60 and 35 both stay.
        if (y + gap + h <= available + 0.01) {
            head.append(child);
            y += gap + h;
            continue;
        }
        // This child does not fit whole: give it the room left, if it can split.
        const bool topOfPage = atPageTop && head.isEmpty();
        QList<ElementPtr> rest = m_children.mid(i + 1);
        // The child is offered what remains after the gap: 100 available, 60 used and spacing 5
        // leave 35. It counts as being at the page top only if nothing precedes it in the head.
        if (auto parts = child->split(ctx, width, std::max(0.0, available - y - gap), topOfPage)) {
            if (parts->head)
                head.append(parts->head);
            // The remainder goes before the untouched siblings to keep the reading order.
            if (parts->tail)
                rest.prepend(parts->tail);
        } else if (topOfPage) {
            // Taller than a page and not splittable: it goes on this page, cut at the end.
            head.append(child);
        } else {
            rest.prepend(child);
        }
        // A null head tells the caller to move everything to the next page.
        if (head.isEmpty())
            return SplitParts{nullptr, std::make_shared<Flex>(m_axis, m_style, rest)};
        return SplitParts{std::make_shared<Flex>(m_axis, m_style, head),
                          rest.isEmpty() ? nullptr : std::make_shared<Flex>(m_axis, m_style, rest)};
    }
    // Reached when every child either fitted or was a break skipped at the page top, so there is
    // no tail.
    return SplitParts{std::make_shared<Flex>(m_axis, m_style, head), nullptr};
}

WrapFlow::WrapFlow(double spacing, double runSpacing, QList<ElementPtr> children)
    : m_spacing(spacing)
    , m_runSpacing(runSpacing)
    , m_children(withoutNulls(std::move(children)))
{}

QSizeF WrapFlow::performLayout(const LayoutContext &ctx, const Constraints &c)
{
    m_positions = QList<QPointF>(m_children.size());
    const double available = std::isfinite(c.maxWidth) ? c.maxWidth : kUnbounded;
    double x = 0, y = 0, runHeight = 0, widest = 0;
    for (qsizetype i = 0; i < m_children.size(); ++i) {
        const QSizeF s = m_children[i]->layout(ctx, Constraints::loose(available));
        // A line's first child never wraps, which avoids an empty line before a wide one. With 100
        // available and spacing 5, widths 40 and 50 end at 95; a 30 would then end at 130, so it
        // starts a new line.
        if (x > 0 && x + s.width() > available + 0.01) {
            y += runHeight + m_runSpacing;
            x = 0;
            runHeight = 0;
        }
        m_positions[i] = QPointF(x, y);
        x += s.width() + m_spacing;
        // x already includes the spacing after this child, which is not part of the line's width.
        widest = std::max(widest, x - m_spacing);
        runHeight = std::max(runHeight, s.height());
    }
    // y moves on only when a new line starts, so the last line's height is added here.
    return {std::isfinite(available) ? available : widest, m_children.isEmpty() ? 0 : y + runHeight};
}

void WrapFlow::paint(QPainter &painter, const QPointF &at) const
{
    for (qsizetype i = 0; i < m_children.size() && i < m_positions.size(); ++i)
        m_children[i]->paint(painter, at + m_positions[i]);
}

} // namespace zoz::exportkit::pdf

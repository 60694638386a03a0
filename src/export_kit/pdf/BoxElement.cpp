/*
 * Lays out and draws a frame around an optional child, with the margin outside the border and the
 * padding inside it. performLayout settles the width, lays out the child in what remains, then
 * derives the height and stores the child's offset in m_childAt. paint relies on that offset and
 * on the size, so layout must come first.
 */
#include "export_kit/pdf/BoxElement.h"

#include "export_kit/pdf/PaintHelpers.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

namespace zoz::exportkit::pdf {

Box::Box(BoxStyle style, ElementPtr child)
    : m_style(std::move(style))
    , m_child(std::move(child))
{}

Edges Box::insets() const
{
    const Border &b = m_style.border;
    return {m_style.padding.left + b.left.width, m_style.padding.top + b.top.width,
            m_style.padding.right + b.right.width, m_style.padding.bottom + b.bottom.width};
}

QSizeF Box::performLayout(const LayoutContext &ctx, const Constraints &c)
{
    const Edges &m = m_style.margin;
    const Edges in = insets();
    // The constraints include the margins but the style's width and height do not, so margins come
    // off here and are added back in the returned size.
    const double maxOuter = std::isfinite(c.maxWidth) ? c.maxWidth - m.horizontal() : kUnbounded;
    const double minOuter = std::max(0.0, c.minWidth - m.horizontal());

    double outerWidth = 0;
    bool widthKnown = false;
    if (m_style.width) {
        outerWidth = *m_style.width;
        widthKnown = true;
    } else if (m_style.expandWidth && std::isfinite(maxOuter)) {
        outerWidth = maxOuter;
        widthKnown = true;
    }
    // With a maximum of 200, margins of 10, padding of 5 and borders of 1 on each side, an
    // expanded box is 180 wide and leaves the child 168.
    const double innerMax =
        widthKnown ? std::max(0.0, outerWidth - in.horizontal())
                   : (std::isfinite(maxOuter) ? std::max(0.0, maxOuter - in.horizontal()) : kUnbounded);
    QSizeF childSize;
    if (m_child) {
        Constraints cc = Constraints::loose(innerMax);
        if (m_style.height)
            cc.maxHeight = std::max(0.0, *m_style.height - in.vertical());
        childSize = m_child->layout(ctx, cc);
    }
    // Without a set width the box wraps its child, but never below the minimum it was given.
    if (!widthKnown)
        outerWidth = std::max(minOuter, childSize.width() + in.horizontal());
    double outerHeight = m_style.height ? *m_style.height : childSize.height() + in.vertical();
    // A box stretched by its row grows itself and places its child by its alignment.
    outerHeight = std::max(outerHeight, c.minHeight - m.vertical());

    // Spare space of 40 moves a centred child by 20 and a right-aligned one by 40. A child larger
    // than the box gives a negative value, which is raised to 0 below so it starts at the content
    // edge.
    const double freeW = outerWidth - in.horizontal() - childSize.width();
    const double freeH = outerHeight - in.vertical() - childSize.height();
    const Qt::Alignment a = m_style.alignment;
    const double dx = a & Qt::AlignHCenter ? freeW / 2 : (a & Qt::AlignRight ? freeW : 0);
    const double dy = a & Qt::AlignVCenter ? freeH / 2 : (a & Qt::AlignBottom ? freeH : 0);
    m_childAt = QPointF(m.left + in.left + std::max(0.0, dx), m.top + in.top + std::max(0.0, dy));
    return {outerWidth + m.horizontal(), outerHeight + m.vertical()};
}

void Box::paint(QPainter &painter, const QPointF &at) const
{
    const Edges &m = m_style.margin;
    const QRectF outer(at.x() + m.left, at.y() + m.top, size().width() - m.horizontal(),
                       size().height() - m.vertical());
    paintBoxFrame(painter, outer, m_style.fill, m_style.border, m_style.radius);
    if (!m_child)
        return;
    if (m_style.clip) {
        // The clip follows the inside of the border, so the child may cover the padding but not
        // the border; save and restore confine it to this child.
        painter.save();
        const Border &b = m_style.border;
        const QRectF inner = outer.adjusted(b.left.width, b.top.width, -b.right.width, -b.bottom.width);
        painter.setClipPath(roundedRectPath(inner, m_style.radius), Qt::IntersectClip);
        m_child->paint(painter, at + m_childAt);
        painter.restore();
    } else {
        m_child->paint(painter, at + m_childAt);
    }
}

} // namespace zoz::exportkit::pdf

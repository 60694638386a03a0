/*
 * Builds the outline of a rounded rectangle and paints the frame of a box with it. paintBoxFrame
 * fills first and strokes afterwards, so the border covers the edge of the fill. Both steps take
 * their shape from roundedRectPath, except when the sides differ: then straight lines are drawn
 * instead. The painter's state is saved and restored around the work, so the caller's pen, brush
 * and hints survive.
 */
#include "export_kit/pdf/PaintHelpers.h"

#include <QPainter>

#include <algorithm>

namespace zoz::exportkit::pdf {

QPainterPath roundedRectPath(const QRectF &rect, const Corners &corners)
{
    QPainterPath path;
    if (!corners.any()) {
        path.addRect(rect);
        return path;
    }
    // Half the shorter side is the largest radius at which two arcs on one side can still meet
    // without overlapping: a 40 x 10 rectangle with radius 8 gets 5.
    const double limit = std::min(rect.width(), rect.height()) / 2;
    const double tl = std::min(corners.topLeft, limit), tr = std::min(corners.topRight, limit);
    const double br = std::min(corners.bottomRight, limit), bl = std::min(corners.bottomLeft, limit);
    path.moveTo(rect.left() + tl, rect.top());
    path.lineTo(rect.right() - tr, rect.top());
    // The outline runs clockwise from the top left, while Qt counts angles counter-clockwise from
    // three o'clock; starting at 90 with a sweep of -90 therefore goes from the top of the corner
    // to its right. A zero radius needs no arc, as the line already ends in the corner.
    if (tr > 0)
        path.arcTo(QRectF(rect.right() - 2 * tr, rect.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(rect.right(), rect.bottom() - br);
    if (br > 0)
        path.arcTo(QRectF(rect.right() - 2 * br, rect.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(rect.left() + bl, rect.bottom());
    if (bl > 0)
        path.arcTo(QRectF(rect.left(), rect.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(rect.left(), rect.top() + tl);
    if (tl > 0)
        path.arcTo(QRectF(rect.left(), rect.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

void paintBoxFrame(QPainter &painter, const QRectF &rect, const std::optional<QColor> &fill,
                   const Border &border, const Corners &corners)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    if (fill && fill->alpha() > 0) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*fill);
        painter.drawPath(roundedRectPath(rect, corners));
    }
    if (border.any()) {
        painter.setBrush(Qt::NoBrush);
        if (border.uniform()) {
            // The line lies inside the box, so a box never draws past its own size.
            const double w = border.top.width;
            QPen pen(border.top.color, w);
            pen.setJoinStyle(Qt::MiterJoin);
            painter.setPen(pen);
            // The stroke is centred on its path, which lies w / 2 inside the box, so the radii
            // shrink by the same amount: width 2 and radius 5 give a path of radius 4 whose outer
            // edge has radius 5.
            Corners inner = corners;
            for (double *r : {&inner.topLeft, &inner.topRight, &inner.bottomRight, &inner.bottomLeft})
                *r = std::max(0.0, *r - w / 2);
            painter.drawPath(roundedRectPath(rect.adjusted(w / 2, w / 2, -w / 2, -w / 2), inner));
        } else {
            auto side = [&](const BorderSide &s, QPointF a, QPointF b) {
                if (!s.visible())
                    return;
                QPen pen(s.color, s.width);
                // Qt's default square cap would lengthen each line by half its width at both ends,
                // past the box.
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                painter.drawLine(a, b);
            };
            const QRectF r = rect;
            side(border.top, {r.left(), r.top() + border.top.width / 2},
                 {r.right(), r.top() + border.top.width / 2});
            side(border.bottom, {r.left(), r.bottom() - border.bottom.width / 2},
                 {r.right(), r.bottom() - border.bottom.width / 2});
            side(border.left, {r.left() + border.left.width / 2, r.top()},
                 {r.left() + border.left.width / 2, r.bottom()});
            side(border.right, {r.right() - border.right.width / 2, r.top()},
                 {r.right() - border.right.width / 2, r.bottom()});
        }
    }
    painter.restore();
}

} // namespace zoz::exportkit::pdf

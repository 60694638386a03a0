/*
 * Draws a stick figure from a few strokes and a filled head, chosen by the figure that the key
 * maps to. All positions, the stroke width and the head radius are fractions of the target area,
 * so the same numbers serve any size. Each case draws its limbs and sets the head, which is
 * painted once after the switch.
 */
#include "gymnastics/GymElementPictogramPainter.h"

#include "domain/gymnastics/PictogramRules.h"

#include <QPainter>
#include <QPainterPath>

#include <numbers>

namespace zoz::gymnastics {

GymElementPictogramPainter::GymElementPictogramPainter(QString key, QColor color)
    : m_key(std::move(key))
    , m_color(std::move(color))
{}

void GymElementPictogramPainter::paint(QPainter &painter, const QRectF &area) const
{
    const GymFigure figure = pictogramFigure(m_key);
    // Leaves before the painter is touched, so an unknown key costs nothing and changes no state.
    if (figure == GymFigure::none)
        return;
    const double w = area.width();
    const double h = area.height();
    // Coordinates are fractions of the area.
    const auto at = [&](double x, double y) { return QPointF(area.left() + x * w, area.top() + y * h); };
    const auto line = [&](double x1, double y1, double x2, double y2) {
        painter.drawLine(at(x1, y1), at(x2, y2));
    };

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Stroke width follows the area's width: 0.09 of 30 is 2.7.
    QPen stroke(m_color, 0.09 * w, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(stroke);
    painter.setBrush(Qt::NoBrush);

    QPointF head;
    double radius = 0.11;
    switch (figure) {
    case GymFigure::roll: {
        // Qt counts angles anticlockwise in degrees: a clockwise sweep on screen is negative.
        const QRectF oval(at(0.15, 0.2), QSizeF(0.7 * w, 0.7 * h));
        const double toDegrees = 180.0 / std::numbers::pi;
        QPainterPath arc;
        // The angles are in radians before conversion: the arc starts at about -11.5 degrees and
        // sweeps -286.5, ending near the upper right. The gap of some 73 degrees left there is
        // where the head goes. arcMoveTo() keeps arcTo() from first drawing a line from the path's
        // origin.
        arc.arcMoveTo(oval, -0.2 * toDegrees);
        arc.arcTo(oval, -0.2 * toDegrees, -5.0 * toDegrees);
        painter.drawPath(arc);
        head = at(0.75, 0.35);
        radius = 0.12;
        break;
    }
    // Floor, two arms, then the body upwards; the head hangs between the arms, below the shoulders
    // at 0.55.
    case GymFigure::handstand:
        line(0.2, 0.9, 0.8, 0.9);
        line(0.4, 0.9, 0.45, 0.55);
        line(0.6, 0.9, 0.55, 0.55);
        line(0.5, 0.55, 0.5, 0.12);
        head = at(0.5, 0.65);
        radius = 0.1;
        break;
    case GymFigure::cartwheel:
        line(0.2, 0.8, 0.8, 0.2);
        line(0.8, 0.8, 0.2, 0.2);
        head = at(0.5, 0.2);
        break;
    case GymFigure::bridge: {
        QPainterPath path(at(0.15, 0.85));
        // The curve does not reach its control point: with ends at 0.85 and control at 0.1 its top
        // lies at 0.475.
        path.quadTo(at(0.5, 0.1), at(0.85, 0.85));
        painter.drawPath(path);
        head = at(0.25, 0.65);
        radius = 0.1;
        break;
    }
    case GymFigure::shoulderStand:
        line(0.15, 0.85, 0.55, 0.85);
        line(0.55, 0.85, 0.55, 0.15);
        head = at(0.3, 0.75);
        break;
    case GymFigure::scale:
        line(0.45, 0.9, 0.45, 0.45);
        line(0.15, 0.45, 0.85, 0.45);
        head = at(0.15, 0.3);
        break;
    case GymFigure::split:
        line(0.1, 0.8, 0.9, 0.8);
        line(0.5, 0.8, 0.5, 0.3);
        head = at(0.5, 0.18);
        break;
    case GymFigure::lSit:
        line(0.3, 0.85, 0.3, 0.4);
        line(0.3, 0.4, 0.3, 0.25);
        line(0.3, 0.55, 0.85, 0.55);
        head = at(0.3, 0.15);
        break;
    case GymFigure::jump: {
        QPainterPath path(at(0.2, 0.75));
        // Here too the control points at 0.15 only pull the curve, whose top is at 0.3.
        path.cubicTo(at(0.2, 0.15), at(0.8, 0.15), at(0.8, 0.75));
        painter.drawPath(path);
        head = at(0.5, 0.35);
        break;
    }
    // Already handled by the early return; listed so that the switch names this value too.
    case GymFigure::none:
        break;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_color);
    // Both radii use the width, so the head stays round in an area that is not square.
    painter.drawEllipse(head, radius * w, radius * w);
    painter.restore();
}

} // namespace zoz::gymnastics

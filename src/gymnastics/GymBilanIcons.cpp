/*
 * Draws the gymnastics comparison icons in code and hands them out as pixmaps or as a multi-size
 * icon. One routine holds the shapes as coordinates on a fixed grid and knows nothing of pixels.
 * gymBilanPixmap scales the painter so that this grid fills the wanted square, and gymBilanIcon
 * calls it once for each size it offers. Colour and size come from the caller, and nothing is
 * cached between calls.
 */
#include "gymnastics/GymBilanIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <cmath>

namespace zoz::gymnastics {

namespace {

// Draws on a 24 × 24 grid.
void draw(QPainter &p, GymBilanGlyph glyph, const QColor &color)
{
    // The width is in grid units, so it grows with the painter's scale: 2 units give 4 pixels in a
    // 48-pixel pixmap.
    QPen pen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case GymBilanGlyph::copy:
        p.drawRoundedRect(QRectF(8, 8, 12, 13), 2, 2);
        p.drawPolyline(QPolygonF({QPointF(16, 4.5), QPointF(6, 4.5), QPointF(4.5, 6), QPointF(4.5, 17)}));
        return;
    case GymBilanGlyph::document:
        p.drawPolygon(
            QPolygonF({QPointF(6, 3), QPointF(14, 3), QPointF(19, 8), QPointF(19, 21), QPointF(6, 21)}));
        p.drawLine(QPointF(9, 12), QPointF(16, 12));
        p.drawLine(QPointF(9, 15.5), QPointF(16, 15.5));
        p.drawLine(QPointF(9, 8.5), QPointF(12, 8.5));
        return;
    case GymBilanGlyph::trendingUp:
        p.drawPolyline(QPolygonF({QPointF(3, 17), QPointF(9, 11), QPointF(13, 15), QPointF(21, 7)}));
        p.drawPolyline(QPolygonF({QPointF(15, 7), QPointF(21, 7), QPointF(21, 13)}));
        return;
    case GymBilanGlyph::table:
        p.drawRoundedRect(QRectF(3.5, 4.5, 17, 15), 2, 2);
        p.drawLine(QPointF(3.5, 9.5), QPointF(20.5, 9.5));
        p.drawLine(QPointF(3.5, 14.5), QPointF(20.5, 14.5));
        p.drawLine(QPointF(10, 9.5), QPointF(10, 19.5));
        return;
    case GymBilanGlyph::arrowUp:
        p.drawLine(QPointF(12, 20), QPointF(12, 5));
        p.drawPolyline(QPolygonF({QPointF(6, 11), QPointF(12, 5), QPointF(18, 11)}));
        return;
    case GymBilanGlyph::arrowDown:
        p.drawLine(QPointF(12, 4), QPointF(12, 19));
        p.drawPolyline(QPolygonF({QPointF(6, 13), QPointF(12, 19), QPointF(18, 13)}));
        return;
    case GymBilanGlyph::dash:
        p.drawLine(QPointF(5, 12), QPointF(19, 12));
        return;
    case GymBilanGlyph::star: {
        QPolygonF star;
        // Ten corners 36° apart alternate between the outer radius 9.5 and the inner radius 4.
        // Starting at -90° puts the first tip at the top: i = 0 gives (12, 12.5 - 9.5) = (12, 3).
        for (int i = 0; i < 10; ++i) {
            const double radius = i % 2 == 0 ? 9.5 : 4;
            const double angle = -M_PI / 2 + i * M_PI / 5;
            star << QPointF(12 + radius * std::cos(angle), 12.5 + radius * std::sin(angle));
        }
        p.setBrush(color);
        p.drawPolygon(star);
        return;
    }
    }
}

} // namespace

QPixmap gymBilanPixmap(GymBilanGlyph glyph, const QColor &color, int size)
{
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it must be cleared before the glyph is drawn over it.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(size / 24.0, size / 24.0);
    draw(painter, glyph, color);
    return pixmap;
}

QIcon gymBilanIcon(GymBilanGlyph glyph, const QColor &color)
{
    QIcon icon;
    // Each size is drawn afresh from the coordinates, which keeps the lines sharper than
    // stretching one bitmap.
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(gymBilanPixmap(glyph, color, size));
    return icon;
}

} // namespace zoz::gymnastics

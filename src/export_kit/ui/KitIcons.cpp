/*
 * Paints small icons with QPainter in a single colour and returns them as a QIcon. kitIcon()
 * prepares a transparent pixmap at twice the asked size, draws one shape chosen by the switch,
 * then marks the pixmap as double density. Coordinates are fractions of the pixmap side, so the
 * shapes scale with the size. Both page icons share drawDocument().
 */
#include "export_kit/ui/KitIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace zoz::exportkit {

namespace {

// Outlines a page whose top right corner is cut off diagonally by 30% of its width. The pen is
// also relative to the width, and the brush is cleared so the page stays hollow.
void drawDocument(QPainter &p, const QRectF &r, const QColor &color)
{
    QPainterPath page;
    const double fold = r.width() * 0.3;
    page.moveTo(r.left(), r.top());
    page.lineTo(r.right() - fold, r.top());
    page.lineTo(r.right(), r.top() + fold);
    page.lineTo(r.right(), r.bottom());
    page.lineTo(r.left(), r.bottom());
    page.closeSubpath();
    p.setPen(QPen(color, r.width() * 0.08));
    p.setBrush(Qt::NoBrush);
    p.drawPath(page);
}

} // namespace

QIcon kitIcon(KitIcon icon, const QColor &color, int size)
{
    QPixmap pixmap(size * 2, size * 2);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    // With size 24 the pixmap is 48 pixels wide, s is 48, and the page box starts at (7.2, 4.8)
    // and measures 33.6 by 38.4.
    const double s = size * 2;
    const QRectF box(s * 0.15, s * 0.1, s * 0.7, s * 0.8);
    switch (icon) {
    case KitIcon::pdfDocument: {
        drawDocument(p, box, color);
        QFont font;
        font.setBold(true);
        font.setPixelSize(int(s * 0.22));
        p.setFont(font);
        p.setPen(color);
        // Moving only the top edge down by s * 0.25 lowers the centre of the text by half of that:
        // at s = 48, from y = 24 to y = 30.
        p.drawText(box.adjusted(0, s * 0.25, 0, 0), Qt::AlignHCenter | Qt::AlignVCenter,
                   QStringLiteral("PDF"));
        break;
    }
    case KitIcon::file:
        drawDocument(p, box, color);
        break;
    case KitIcon::table: {
        p.setPen(QPen(color, s * 0.06));
        const QRectF grid(s * 0.12, s * 0.18, s * 0.76, s * 0.64);
        p.drawRoundedRect(grid, s * 0.05, s * 0.05);
        // The steps 1 and 2 place lines at one and two thirds in both directions, giving three
        // rows and three columns.
        for (int i = 1; i < 3; ++i) {
            const double y = grid.top() + grid.height() * i / 3.0;
            p.drawLine(QPointF(grid.left(), y), QPointF(grid.right(), y));
            const double x = grid.left() + grid.width() * i / 3.0;
            p.drawLine(QPointF(x, grid.top()), QPointF(x, grid.bottom()));
        }
        break;
    }
    case KitIcon::share: {
        p.setPen(QPen(color, s * 0.06));
        p.setBrush(color);
        const QPointF a(s * 0.72, s * 0.22), b(s * 0.28, s * 0.5), c(s * 0.72, s * 0.78);
        p.drawLine(a, b);
        p.drawLine(b, c);
        for (const QPointF &pt : {a, b, c})
            p.drawEllipse(pt, s * 0.1, s * 0.1);
        break;
    }
    case KitIcon::openInNew: {
        p.setPen(QPen(color, s * 0.07));
        p.drawRect(QRectF(s * 0.15, s * 0.25, s * 0.6, s * 0.6));
        // The shaft starts inside the square and leaves by its top right corner; the next two
        // lines form the head and meet at the shaft's end.
        p.drawLine(QPointF(s * 0.45, s * 0.55), QPointF(s * 0.85, s * 0.15));
        p.drawLine(QPointF(s * 0.6, s * 0.15), QPointF(s * 0.85, s * 0.15));
        p.drawLine(QPointF(s * 0.85, s * 0.15), QPointF(s * 0.85, s * 0.4));
        break;
    }
    case KitIcon::analytics: {
        p.setPen(Qt::NoPen);
        p.setBrush(color);
        const double w = s * 0.16;
        const double heights[] = {0.3, 0.55, 0.42, 0.7};
        for (int i = 0; i < 4; ++i) {
            const double h = s * heights[i];
            // Bars stand on a common base at s * 0.88 and advance by s * 0.21, the bar plus its
            // gap, so the fourth ends at s * 0.91. Without a pen, no outline widens them.
            p.drawRect(QRectF(s * 0.12 + i * (w + s * 0.05), s * 0.88 - h, w, h));
        }
        break;
    }
    case KitIcon::hub: {
        p.setPen(QPen(color, s * 0.06));
        p.setBrush(color);
        const QPointF centre(s * 0.5, s * 0.5);
        const QPointF around[] = {
            {s * 0.18, s * 0.2}, {s * 0.82, s * 0.2}, {s * 0.18, s * 0.8}, {s * 0.82, s * 0.8}};
        for (const QPointF &pt : around) {
            p.drawLine(centre, pt);
            p.drawEllipse(pt, s * 0.08, s * 0.08);
        }
        p.drawEllipse(centre, s * 0.13, s * 0.13);
        break;
    }
    }
    // Painting must end before the pixmap is changed and copied into the icon. The ratio is set
    // after drawing so that the coordinates above count real pixels; a 48 pixel pixmap then shows
    // as 24 logical units.
    p.end();
    pixmap.setDevicePixelRatio(2.0);
    return QIcon(pixmap);
}

} // namespace zoz::exportkit

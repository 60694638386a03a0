/*
 * Paints a simple body figure from one ellipse, one rounded rectangle and five polygons, with
 * coordinates almost all given as fractions of the target width and height. The three flags fixed
 * at construction choose proportions, colours and the front or back detail lines. The caller
 * passes the size on each paint call and asks shouldRepaint whether a new painter would draw a
 * different figure.
 */
#include "health/BodySilhouettePainter.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace zoz::health {

BodySilhouettePainter::BodySilhouettePainter(bool isFemale, bool isBackView, bool isDark)
    : m_female(isFemale)
    , m_back(isBackView)
    , m_dark(isDark)
{}

bool BodySilhouettePainter::shouldRepaint(const BodySilhouettePainter &previous) const
{
    // The size is not compared, since a painter does not hold one; a resize has to trigger its own
    // repaint.
    return m_female != previous.m_female || m_back != previous.m_back || m_dark != previous.m_dark;
}

void BodySilhouettePainter::paint(QPainter &p, const QSizeF &size) const
{
    const double W = size.width();
    const double H = size.height();
    QColor fill = m_dark ? QColor(0x33, 0x41, 0x55) : QColor(0xCB, 0xD5, 0xE1);
    fill.setAlphaF(m_dark ? 0.6 : 0.7);
    const QPen outline(m_dark ? QColor(0x47, 0x55, 0x69) : QColor(0x94, 0xA3, 0xB8), 1.5);
    const QPen detail(m_dark ? QColor(255, 255, 255, 61) : QColor(0, 0, 0, 31), 1.0);
    // Half-widths from the centre line for shoulders, waist and hips. At W = 200 a girl's
    // shoulders span 64 to 136 and a boy's 56 to 144, while her hips span 62 to 138 and his 66 to
    // 134.
    const double s = (m_female ? 0.18 : 0.22) * W;
    const double w = (m_female ? 0.13 : 0.16) * W;
    const double h = (m_female ? 0.19 : 0.17) * W;
    const double c = 0.5 * W;

    // Paired with restore() at the end, so the caller's brush, pen and render hints come back
    // unchanged.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(fill);
    p.setPen(outline);
    p.drawEllipse(QPointF(c, 0.08 * H), 0.1 * W, 0.055 * H);
    p.drawRoundedRect(QRectF(QPointF(0.45 * W, 0.135 * H), QPointF(0.55 * W, 0.185 * H)), 4, 4);
    const auto poly = [&](std::initializer_list<QPointF> points) { p.drawPolygon(QPolygonF(points)); };
    poly({{c - s, 0.185 * H},
          {c + s, 0.185 * H},
          {c + w, 0.38 * H},
          {c + h, 0.52 * H},
          {c - h, 0.52 * H},
          {c - w, 0.38 * H}});
    // The arms begin at the torso's shoulder corner, so they follow the shoulder width. The 10 in
    // the last point is in painter units and does not scale with W.
    poly({{c - s, 0.19 * H},
          {0.15 * W, 0.34 * H},
          {0.11 * W, 0.52 * H},
          {0.16 * W, 0.52 * H},
          {0.2 * W, 0.35 * H},
          {c - s + 10, 0.22 * H}});
    poly({{c + s, 0.19 * H},
          {0.85 * W, 0.34 * H},
          {0.89 * W, 0.52 * H},
          {0.84 * W, 0.52 * H},
          {0.8 * W, 0.35 * H},
          {c + s - 10, 0.22 * H}});
    poly({{c - h, 0.52 * H},
          {0.33 * W, 0.72 * H},
          {0.31 * W, 0.94 * H},
          {0.38 * W, 0.94 * H},
          {0.4 * W, 0.72 * H},
          {0.48 * W, 0.52 * H}});
    poly({{c + h, 0.52 * H},
          {0.67 * W, 0.72 * H},
          {0.69 * W, 0.94 * H},
          {0.62 * W, 0.94 * H},
          {0.6 * W, 0.72 * H},
          {0.52 * W, 0.52 * H}});
    p.setPen(detail);
    if (m_back) {
        p.drawLine(QPointF(c, 0.18 * H), QPointF(c, 0.48 * H));
    } else {
        p.drawLine(QPointF(0.38 * W, 0.19 * H), QPointF(0.45 * W, 0.2 * H));
        p.drawLine(QPointF(0.62 * W, 0.19 * H), QPointF(0.55 * W, 0.2 * H));
    }
    p.restore();
}

} // namespace zoz::health

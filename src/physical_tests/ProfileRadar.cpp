/*
 * Paints a radar chart from three stored members: the axis names, the student's values and an
 * optional class mean. setShapes replaces all three and asks for a repaint, and paintEvent works
 * out the whole geometry again from them and the current widget size. The rings and labels are
 * painted first, then the class shape, then the student's, which therefore stays on top.
 */
#include "physical_tests/ProfileRadar.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zoz::physicaltests {

namespace {

const QColor kStudent(0x00, 0x57, 0xFF);
const QColor kClass(0xFF, 0x5A, 0x00);

} // namespace

ProfileRadar::ProfileRadar(QWidget *parent)
    : QWidget(parent)
{
    setMinimumHeight(240);
    setAccessibleName(QStringLiteral("Radar des qualités physiques"));
}

void ProfileRadar::setShapes(const QStringList &axes, const QList<double> &student,
                             const std::optional<QList<double>> &classMean)
{
    m_axes = axes;
    m_student = student;
    m_classMean = classMean;
    update();
}

void ProfileRadar::paintEvent(QPaintEvent *)
{
    // Fewer than three axes enclose no area, so nothing is painted; this is also the state before
    // the first setShapes.
    const int n = int(m_axes.size());
    if (n < 3)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QPointF centre(width() / 2.0, height() / 2.0);
    // Leaves 70 pixels on each side and 24 above and below for the labels: 320 by 240 gives
    // min(90, 96) = 90. The floor of 20 keeps the radius positive, as it is a divisor further
    // down.
    const double radius = std::max(20.0, std::min(width() / 2.0 - 70, height() / 2.0 - 24));
    // The scale is pinned: the centre is 1.0 and the outer ring 4.0, whatever the data.
    const auto at = [&](int axis, double value) {
        // 1.0 maps to share 0, 2.5 to 0.5 and 4.0 to 1. Axis 0 points up and the next ones follow
        // clockwise, since y grows downwards.
        const double share = (std::clamp(value, 1.0, 4.0) - 1.0) / 3.0;
        const double angle = -std::numbers::pi / 2 + 2 * std::numbers::pi * axis / n;
        return centre + QPointF(std::cos(angle), std::sin(angle)) * radius * share;
    };

    p.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), 1));
    // The rings stand for 1.75, 2.5, 3.25 and 4.0.
    for (int ring = 1; ring <= 4; ++ring) {
        QPolygonF polygon;
        for (int i = 0; i < n; ++i)
            polygon << at(i, 1.0 + 3.0 * ring / 4.0);
        p.drawPolygon(polygon);
    }
    QFont font = p.font();
    font.setPixelSize(11);
    p.setFont(font);
    for (int i = 0; i < n; ++i) {
        p.setPen(QPen(QColor(0xCB, 0xD5, 0xE1), 1));
        p.drawLine(centre, at(i, 4.0));
        const QPointF tip = at(i, 4.0);
        // The tip is exactly one radius from the centre, so the quotient is a unit vector and the
        // label is anchored 14 pixels beyond the tip.
        const QPointF out = tip + (tip - centre) / radius * 14;
        QRectF box(out.x() - 60, out.y() - 9, 120, 18);
        // Side labels grow away from the chart; within 4 pixels of the vertical axis they stay
        // centred. The alignment below uses the same limits and has to change with these.
        if (out.x() > centre.x() + 4)
            box.moveLeft(out.x() - 6);
        else if (out.x() < centre.x() - 4)
            box.moveRight(out.x() + 6);
        p.setPen(QColor(0x33, 0x41, 0x55));
        const Qt::Alignment align = out.x() > centre.x() + 4   ? Qt::AlignLeft
                                    : out.x() < centre.x() - 4 ? Qt::AlignRight
                                                               : Qt::AlignHCenter;
        p.drawText(box, align | Qt::AlignVCenter, m_axes.at(i));
    }

    const auto shape = [&](const QList<double> &values, const QColor &colour, double border, double fill,
                           double dot) {
        QPolygonF polygon;
        // An axis without a value falls back to 1.0, the centre; values beyond the last axis are
        // ignored.
        for (int i = 0; i < n; ++i)
            polygon << at(i, i < values.size() ? values.at(i) : 1.0);
        QColor tint = colour;
        tint.setAlphaF(float(fill));
        p.setPen(QPen(colour, border));
        p.setBrush(tint);
        p.drawPolygon(polygon);
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        for (const QPointF &point : polygon)
            p.drawEllipse(point, dot, dot);
    };
    if (m_classMean)
        shape(*m_classMean, kClass, 2, 0.15, 3);
    shape(m_student, kStudent, 2.5, 0.25, 4);
}

} // namespace zoz::physicaltests

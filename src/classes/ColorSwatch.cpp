/*
 * Draws a round colour button whose look follows a progress value from 0 to 1. A change of the
 * checked state starts the animation, its steps update the progress and ask for a repaint, and
 * paintEvent fades the shadow, ring and check mark by it. Whoever checks the button, a click, a
 * group or setSelected, goes through the same path.
 */
#include "classes/ColorSwatch.h"

#include "app/theme/AppColors.h"

#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

namespace zoz::classes {

ColorSwatch::ColorSwatch(const ClassColorPalette &palette, QWidget *parent)
    : QAbstractButton(parent)
    , m_palette(palette)
    , m_animation(new QVariantAnimation(this))
{
    setCheckable(true);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Couleur ") + palette.hex);
    setFixedSize(sizeHint());
    m_animation->setDuration(200);
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_progress = v.toReal();
        update();
    });
    connect(this, &QAbstractButton::toggled, this, &ColorSwatch::animateTo);
}

void ColorSwatch::setSelected(bool selected)
{
    setChecked(selected);
}

void ColorSwatch::animateTo(bool selected)
{
    setAccessibleDescription(selected ? QStringLiteral("sélectionnée") : QString());
    m_animation->stop();
    // Starts from the current progress, so a choice undone at 0.4 fades back from 0.4 without a
    // jump.
    m_animation->setStartValue(m_progress);
    m_animation->setEndValue(selected ? 1.0 : 0.0);
    m_animation->start();
}

void ColorSwatch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The widget is 46 px wide (38 + 8), which leaves 4 px around the disc.
    const QRectF disc(4, 4, kSize, kSize);
    if (m_progress > 0) {
        QColor shadow = m_palette.color;
        shadow.setAlphaF(0.45 * m_progress);
        p.setPen(Qt::NoPen);
        p.setBrush(shadow);
        p.drawEllipse(disc.adjusted(-3, -1, 3, 5));
    }
    p.setPen(QPen(m_palette.border, 1.5));
    p.setBrush(m_palette.color);
    p.drawEllipse(disc);
    if (m_progress > 0) {
        QColor ring = app::colors::primary;
        ring.setAlphaF(m_progress);
        p.setPen(QPen(ring, 3.5));
        p.setBrush(Qt::NoBrush);
        // Inset by 1.5 px, the 3.5 px pen reaches 0.25 px beyond the disc's edge, so the ring
        // stays close to the disc.
        p.drawEllipse(disc.adjusted(1.5, 1.5, -1.5, -1.5));
        QColor check = m_palette.textColor;
        check.setAlphaF(m_progress);
        QPainterPath mark;
        mark.moveTo(disc.center() + QPointF(-7, 0));
        mark.lineTo(disc.center() + QPointF(-2, 5));
        mark.lineTo(disc.center() + QPointF(8, -6));
        p.setPen(QPen(check, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(mark);
    }
    if (hasFocus()) {
        p.setPen(QPen(app::colors::accent, 1.5, Qt::DotLine));
        p.setBrush(Qt::NoBrush);
        // Lies 3 px outside the disc; with half its pen it ends 0.25 px from the widget's edge.
        p.drawEllipse(disc.adjusted(-3, -3, 3, 3));
    }
}

} // namespace zoz::classes

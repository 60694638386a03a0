/*
 * Draws a turning arc, driven by a timer that starts when the widget is shown and stops when it is
 * hidden, so a spinner on a hidden page causes no repaints.
 */
#include "app/widgets/Spinner.h"

#include <QPainter>
#include <QTimer>

namespace zoz::app {

Spinner::Spinner(const QColor &color, int size, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_size(size)
    , m_timer(new QTimer(this))
{
    setFixedSize(size, size);
    setAccessibleName(QStringLiteral("Chargement en cours"));
    m_timer->setInterval(16);
    connect(m_timer, &QTimer::timeout, this, [this] {
        // 8 degrees per 16 ms tick make a full turn in 45 ticks, about 0.7 s; from 352 the angle
        // wraps to 0.
        m_angle = (m_angle + 8) % 360;
        update();
    });
}

void Spinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(m_color, qMax(2, m_size / 8));
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    const int inset = pen.width();
    // Angles are in sixteenths of a degree and grow counter-clockwise, so the minus sign turns the
    // arc clockwise. The inset keeps the thick line inside the widget.
    painter.drawArc(rect().adjusted(inset, inset, -inset, -inset), -m_angle * 16, 270 * 16);
}

void Spinner::showEvent(QShowEvent *event)
{
    m_timer->start();
    QWidget::showEvent(event);
}

void Spinner::hideEvent(QHideEvent *event)
{
    m_timer->stop();
    QWidget::hideEvent(event);
}

} // namespace zoz::app

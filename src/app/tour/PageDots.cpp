/*
 * Paints a row of page dots in a fixed-size widget, the current one as a longer pill; setCurrent
 * changes the index and colour and asks for a repaint.
 */
#include "app/tour/PageDots.h"

#include "app/theme/AppColors.h"

#include <QPainter>

namespace zoz::app {

namespace {
constexpr int kDot = 8;
constexpr int kActive = 28;
constexpr int kGap = 8;
} // namespace

PageDots::PageDots(int count, QWidget *parent)
    : QWidget(parent)
    , m_count(count)
    , m_color(colors::primary)
{
    setFixedSize(sizeHint());
}

QSize PageDots::sizeHint() const
{
    // One long dot plus a short dot and a gap for each other page: three pages give 28 + 2 * 16 =
    // 60, whichever is current.
    return {kActive + (m_count - 1) * (kDot + kGap), kDot};
}

void PageDots::setCurrent(int index, const QColor &color)
{
    m_current = index;
    m_color = color;
    setAccessibleName(QStringLiteral("Page %1 sur %2").arg(index + 1).arg(m_count));
    update();
}

void PageDots::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    int x = 0;
    for (int i = 0; i < m_count; ++i) {
        const int w = i == m_current ? kActive : kDot;
        painter.setBrush(i == m_current ? m_color : colors::lineLight);
        painter.drawRoundedRect(QRectF(x, 0, w, kDot), kDot / 2.0, kDot / 2.0);
        x += w + kGap;
    }
}

} // namespace zoz::app

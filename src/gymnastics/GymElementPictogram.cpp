/*
 * Draws the small square for an element and keeps it as a pixmap, so repeated paint events only
 * copy an image. setKey() drops that pixmap when the key or colour changes, and paintEvent()
 * rebuilds it through the static paint(), which can also be called directly with another painter.
 */
#include "gymnastics/GymElementPictogram.h"

#include "app/widgets/AppIcons.h"
#include "gymnastics/GymDifficultyColor.h"
#include "gymnastics/GymElementPictogramPainter.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace zoz::gymnastics {

// The switch has no default, so a compiler can warn when an enumerator is added; the last return
// covers a value outside the enum.
app::AppIcon fallbackAppIcon(GymFallbackIcon icon)
{
    switch (icon) {
    case GymFallbackIcon::replay:
        return app::AppIcon::replay;
    case GymFallbackIcon::accessibility:
        return app::AppIcon::accessibility;
    case GymFallbackIcon::sync:
        return app::AppIcon::sync;
    case GymFallbackIcon::naturePeople:
        return app::AppIcon::naturePeople;
    case GymFallbackIcon::selfImprovement:
        return app::AppIcon::selfImprovement;
    case GymFallbackIcon::gymnastics:
        return app::AppIcon::gymnastics;
    case GymFallbackIcon::legroom:
        return app::AppIcon::legroom;
    case GymFallbackIcon::fitnessCenter:
        return app::AppIcon::fitnessCenter;
    }
    return app::AppIcon::gymnastics;
}

GymElementPictogram::GymElementPictogram(const GymElement &element, double side, QWidget *parent)
    : GymElementPictogram(element.id, element.difficulty, side, parent)
{}

GymElementPictogram::GymElementPictogram(const QString &key, std::optional<GymDifficulty> difficulty,
                                         double side, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
{
    setKey(key, difficulty);
    setFixedSize(sizeHint());
    setAttribute(Qt::WA_TranslucentBackground);
}

// Colours are compared, not classes, so no class and class A count as the same. Before the first
// paint the cache is null and the values are simply stored again.
void GymElementPictogram::setKey(const QString &key, std::optional<GymDifficulty> difficulty)
{
    const QColor color = gymDifficultyColor(difficulty.value_or(GymDifficulty::A));
    if (key == m_key && color == m_color && !m_cache.isNull())
        return;
    m_key = key;
    m_color = color;
    m_cache = {};
    update();
}

// Rounds up so that a fractional side is not cut: 36.5 gives 37.
QSize GymElementPictogram::sizeHint() const
{
    const int side = int(std::ceil(m_side));
    return {side, side};
}

void GymElementPictogram::paint(QPainter &painter, const QRectF &square, const QString &key,
                                const QColor &color)
{
    // The drawing is a centred square on the shorter side: in a 60 by 44 area s is 44, and the box
    // starts 8 in from the left.
    const double s = std::min(square.width(), square.height());
    const QRectF box(square.center() - QPointF(s / 2, s / 2), QSizeF(s, s));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QColor fill = color;
    fill.setAlphaF(0.12f);
    QColor border = color;
    border.setAlphaF(0.35f);
    painter.setPen(QPen(border, 1.5));
    painter.setBrush(fill);
    const double radius = 0.22 * s;
    // The inset is half the 1.5 pen width, which keeps the whole border inside the square.
    painter.drawRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), radius, radius);

    const double area = 0.7 * s;
    GymElementPictogramPainter(key, color)
        .paint(painter, QRectF(box.center() - QPointF(area / 2, area / 2), QSizeF(area, area)));

    if (!hasPictogramDrawing(key)) {
        const double icon = 0.55 * s;
        // A painter without a device falls back to a ratio of 1.
        const qreal dpr = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
        const QPixmap pixmap =
            app::iconPixmap(fallbackAppIcon(pictogramFallbackIcon(key)), color, int(std::lround(icon)), dpr);
        // The source rectangle is the full pixmap in its own pixels, so the icon fills the target
        // at any ratio.
        painter.drawPixmap(QRectF(box.center() - QPointF(icon / 2, icon / 2), QSizeF(icon, icon)), pixmap,
                           QRectF(pixmap.rect()));
    }
    painter.restore();
}

void GymElementPictogram::paintEvent(QPaintEvent *)
{
    const qreal dpr = devicePixelRatioF();
    // The cache is measured in device pixels: a side of 44 at a ratio of 1.5 needs 66. Moving to a
    // screen with another scale therefore changes the size and forces a rebuild.
    const QSize device = size() * dpr;
    if (m_cache.isNull() || m_cache.size() != device) {
        m_cache = QPixmap(device);
        // Set before the painter opens, so paint() can work in logical coordinates; the fill is
        // needed because a new pixmap starts with undefined content.
        m_cache.setDevicePixelRatio(dpr);
        m_cache.fill(Qt::transparent);
        QPainter cache(&m_cache);
        paint(cache, QRectF(QPointF(0, 0), QSizeF(size())), m_key, m_color);
    }
    QPainter painter(this);
    painter.drawPixmap(0, 0, m_cache);
}

} // namespace zoz::gymnastics

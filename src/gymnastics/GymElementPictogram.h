#pragma once

#include "domain/gymnastics/GymElement.h"
#include "domain/gymnastics/PictogramRules.h"

#include <QPixmap>
#include <QWidget>

#include <optional>

namespace zoz::app {
enum class AppIcon;
}

namespace zoz::gymnastics {

// The square shown beside a listed element: a tinted rounded square, the element's stick figure
// and, where the figure does not stand alone, a stock icon, all in its class colour. The key is
// the element's id when there is an element; the colour is its class's (class A without one).
class GymElementPictogram : public QWidget
{
    Q_OBJECT
public:
    explicit GymElementPictogram(const GymElement &element, double side = 36, QWidget *parent = nullptr);
    GymElementPictogram(const QString &key, std::optional<GymDifficulty> difficulty, double side = 36,
                        QWidget *parent = nullptr);

    const QString &key() const { return m_key; }
    const QColor &color() const { return m_color; }
    void setKey(const QString &key, std::optional<GymDifficulty> difficulty);

    QSize sizeHint() const override;

    // The whole square, for lists that paint their own rows.
    static void paint(QPainter &painter, const QRectF &square, const QString &key, const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_key;
    QColor m_color;
    double m_side;
    QPixmap m_cache; // redrawn when the key, the colour or the size changes
};

app::AppIcon fallbackAppIcon(GymFallbackIcon icon);

} // namespace zoz::gymnastics

#pragma once

#include "domain/health/BodyZone.h"
#include "health/BodySilhouettePainter.h"

#include <QAbstractButton>
#include <QPixmap>
#include <QWidget>

#include <functional>

class QPainter;
class QVariantAnimation;

namespace zoz::health {

// One tap zone over the silhouette: its first word, or the kind's colour when injured.
class BodyZoneButton : public QAbstractButton
{
    Q_OBJECT
public:
    static constexpr int kLookMs = 250;   // from one look to the other (injured or not)
    static constexpr int kRippleMs = 300; // the ink of a tap

    BodyZoneButton(const BodyZone &zone, QWidget *parent = nullptr);
    // 0 shows the plain look, 1 the injured one; in between while the look changes.
    double injuredLook() const { return m_look; }
    QVariantAnimation *lookAnimation() const { return m_lookAnimation; }
    QVariantAnimation *rippleAnimation() const { return m_rippleAnimation; }

    const BodyZone &zone() const { return m_zone; }
    void setInjury(const std::optional<BodyInjury> &injury);
    const std::optional<BodyInjury> &injury() const { return m_injury; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintPlain(QPainter &p, const QRectF &r, double opacity);
    void paintInjured(QPainter &p, const QRectF &r, const QColor &color, double opacity);

    BodyZone m_zone;
    std::optional<BodyInjury> m_injury;
    QColor m_lastColor; // the kind colour, kept while an injury's look fades out
    double m_look = 0;
    QVariantAnimation *m_lookAnimation;
    QVariantAnimation *m_rippleAnimation;
    QPointF m_rippleAt;
};

// The map's frame: the silhouette, painted once per figure, and the zones of one side.
class BodyMapCanvas : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kWidth = 290;
    static constexpr int kHeight = 410;

    explicit BodyMapCanvas(bool female, QWidget *parent = nullptr);

    void showSide(const QString &side, const QList<BodyInjury> &injuries);
    QList<BodyZoneButton *> zoneButtons() const { return m_zones; }
    BodyZoneButton *zoneButton(const QString &zoneId) const;
    // The drawing area inside the border.
    QRectF drawingArea() const;

Q_SIGNALS:
    void zonePressed(const QString &zoneId);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeZones();

    bool m_female;
    BodySilhouettePainter m_painter;
    QPixmap m_figure; // the silhouette as last painted
    std::optional<BodySilhouettePainter> m_figurePainter;
    QList<BodyZoneButton *> m_zones;
};

} // namespace zoz::health

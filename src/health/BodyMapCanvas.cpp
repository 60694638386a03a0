/*
 * Draws a body silhouette inside a rounded frame and lays one button over it for each zone of the
 * side on view. showSide() is the way in: it swaps the buttons when the side changes, then gives
 * each button its injury, and a click comes back out as zonePressed with the zone id. Each button
 * fades between a plain and an injured look and spreads ink when pressed, with two animations that
 * only move a value and ask for a repaint. The silhouette is kept in a pixmap, so those frequent
 * repaints don't draw the figure again.
 */
#include "health/BodyMapCanvas.h"

#include <QCursor>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <cmath>

namespace zoz::health {

namespace {

constexpr double kBorder = 1.5;

// Gives the part before the first blank; a label without a blank comes back whole, and one that
// starts with a blank gives an empty text.
QString firstWord(const QString &label)
{
    const qsizetype blank = label.indexOf(u' ');
    return blank < 0 ? label : label.left(blank);
}

} // namespace

BodyZoneButton::BodyZoneButton(const BodyZone &zone, QWidget *parent)
    : QAbstractButton(parent)
    , m_zone(zone)
    , m_lookAnimation(new QVariantAnimation(this))
    , m_rippleAnimation(new QVariantAnimation(this))
{
    setCursor(Qt::PointingHandCursor);
    m_lookAnimation->setDuration(kLookMs);
    connect(m_lookAnimation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_look = value.toDouble();
        update();
    });
    m_rippleAnimation->setDuration(kRippleMs);
    m_rippleAnimation->setStartValue(0.0);
    m_rippleAnimation->setEndValue(1.0);
    connect(m_rippleAnimation, &QVariantAnimation::valueChanged, this, [this] { update(); });
    // paintEvent() draws the ink only while the animation runs, so one more repaint after the end
    // leaves the button without it.
    connect(m_rippleAnimation, &QVariantAnimation::finished, this, [this] { update(); });
    // A tap, a key or a screen reader's press: the ink spreads from where it was pressed.
    connect(this, &QAbstractButton::pressed, this, [this] {
        // The cursor position counts only when the pointer is really over this button. A key press
        // made with the pointer elsewhere spreads from the centre.
        const QPoint at = mapFromGlobal(QCursor::pos());
        m_rippleAt = rect().contains(at) && underMouse() ? QPointF(at) : QRectF(rect()).center();
        // start() does nothing on a running animation, so without the stop a quick second press
        // would not begin a new ripple.
        m_rippleAnimation->stop();
        m_rippleAnimation->start();
    });
    // Gives the new button its accessible name and tooltip. As there was no injury before either,
    // no fade starts and the look stays at 0.
    setInjury(std::nullopt);
    m_lookAnimation->stop();
    m_look = 0;
}

// Only a change between injured and not injured starts a fade. Going from one kind of injury to
// another keeps the look and just repaints in the new colour.
void BodyZoneButton::setInjury(const std::optional<BodyInjury> &injury)
{
    const bool wasInjured = m_injury.has_value();
    m_injury = injury;
    // Left untouched when the injury is removed: the fade to plain still needs the old colour to
    // paint with.
    if (injury)
        m_lastColor = QColor(injuryKindColor(injury->injuryType));
    setAccessibleName(injury ? m_zone.label + QStringLiteral(" : ") + injuryKindLabel(injury->injuryType)
                             : m_zone.label);
    setToolTip(m_zone.label);
    if (wasInjured != injury.has_value()) {
        m_lookAnimation->stop();
        // Starts from the look reached so far, so a change in mid-fade doesn't jump: an injury
        // removed at 0.6 fades from 0.6 down to 0.
        m_lookAnimation->setStartValue(m_look);
        m_lookAnimation->setEndValue(injury ? 1.0 : 0.0);
        m_lookAnimation->start();
    }
    update();
}

void BodyZoneButton::paintInjured(QPainter &p, const QRectF &r, const QColor &color, double opacity)
{
    p.setOpacity(opacity);
    QColor fill = color;
    fill.setAlphaF(0.35);
    p.setBrush(fill);
    p.setPen(QPen(color, 2));
    p.drawRoundedRect(r, 10, 10);
    const double d = 22;
    // A 22-pixel disc in the middle of the zone; the glow drawn first reaches 2 pixels further on
    // each side, 26 in all, and shows as a ring around it.
    const QRectF badge(r.center().x() - d / 2, r.center().y() - d / 2, d, d);
    QColor glow = color;
    glow.setAlphaF(0.5);
    p.setPen(Qt::NoPen);
    p.setBrush(glow);
    p.drawEllipse(badge.adjusted(-2, -2, 2, 2));
    p.setBrush(color);
    p.drawEllipse(badge);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(badge, Qt::AlignCenter, QStringLiteral("✚"));
}

void BodyZoneButton::paintPlain(QPainter &p, const QRectF &r, double opacity)
{
    p.setOpacity(opacity);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(0, 0, 0, 31), 1));
    p.drawRoundedRect(r, 10, 10);
    QFont f = font();
    f.setPixelSize(9);
    f.setWeight(QFont::Medium);
    p.setFont(f);
    p.setPen(QColor(0x75, 0x75, 0x75));
    // The text is cut with an ellipsis to the width of the zone, as even one word can be wider
    // than a small zone.
    p.drawText(r, Qt::AlignCenter,
               p.fontMetrics().elidedText(firstWord(m_zone.label), Qt::ElideRight, int(r.width())));
}

void BodyZoneButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // One pixel is taken off each side because a pen is centred on its line: the injured look's
    // 2-pixel border reaches 1 pixel outwards and would be clipped at the widget's edge.
    const QRectF r = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Both looks are painted during a fade, with opacities that add up to 1: at 0.25 the plain
    // look gets 0.75 and the injured one 0.25. At either end only one is painted.
    if (m_look < 1.0)
        paintPlain(p, r, 1.0 - m_look);
    if (m_look > 0.0 && m_lastColor.isValid())
        paintInjured(p, r, m_lastColor, m_look);
    if (m_rippleAnimation->state() == QAbstractAnimation::Running) {
        const double t = m_rippleAnimation->currentValue().toDouble();
        QPainterPath clip;
        clip.addRoundedRect(QRectF(rect()), 12, 12);
        p.setClipPath(clip);
        // The look painted before left its own opacity on the painter, which would dim the ink.
        p.setOpacity(1.0);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 0, 0, int(40 * (1.0 - t))));
        // The diagonal is the longest distance inside the button, so the circle covers it from any
        // starting point. On a 60 by 80 button it ends at 100; halfway the radius is 50 and the
        // ink's alpha has dropped from 40 to 20.
        const double radius = t * std::hypot(width(), height());
        p.drawEllipse(m_rippleAt, radius, radius);
    }
}

BodyMapCanvas::BodyMapCanvas(bool female, QWidget *parent)
    : QWidget(parent)
    , m_female(female)
    , m_painter(female, false)
{
    setFixedSize(kWidth, kHeight);
    setAccessibleName(QStringLiteral("Schéma corporel"));
}

QRectF BodyMapCanvas::drawingArea() const
{
    return QRectF(rect()).adjusted(kBorder, kBorder, -kBorder, -kBorder);
}

BodyZoneButton *BodyMapCanvas::zoneButton(const QString &zoneId) const
{
    for (BodyZoneButton *b : m_zones) {
        if (b->zone().id == zoneId)
            return b;
    }
    return nullptr;
}

// Zone buttons are deleted at once when the side changes, so pointers taken from zoneButtons() or
// zoneButton() must not be kept across a call. With the side unchanged the buttons stay and only
// their injuries are updated, which lets the fades run.
void BodyMapCanvas::showSide(const QString &side, const QList<BodyInjury> &injuries)
{
    const BodySilhouettePainter next(m_female, side != u"front");
    // The empty list forces the first build, since the constructor already holds a front painter
    // and showing the front would otherwise count as no change.
    const bool sideChanged = next.shouldRepaint(m_painter) || m_zones.isEmpty();
    m_painter = next;
    if (sideChanged) {
        qDeleteAll(m_zones);
        m_zones.clear();
        // Table order: a later zone lies on top.
        for (const BodyZone &zone : zonesForSide(side)) {
            auto *b = new BodyZoneButton(zone, this);
            // The id is captured by value because the loop's zone reference is gone by the time of
            // a click.
            connect(b, &QAbstractButton::clicked, this, [this, id = zone.id] { Q_EMIT zonePressed(id); });
            m_zones.append(b);
            // Children added to a parent that is already visible stay hidden until shown.
            b->show();
        }
        placeZones();
        update();
    }
    for (BodyZoneButton *b : std::as_const(m_zones))
        b->setInjury(injuryAt(injuries, b->zone().id));
}

void BodyMapCanvas::placeZones()
{
    const QRectF area = drawingArea();
    // Zone rectangles are shares of the drawing area, not pixels. With the area 287 wide from 1.5,
    // a left of 0.5 lands at 1.5 + 143.5 = 145.
    for (BodyZoneButton *b : std::as_const(m_zones)) {
        const QRectF &f = b->zone().rect;
        b->setGeometry(QRectF(area.left() + f.left() * area.width(), area.top() + f.top() * area.height(),
                              f.width() * area.width(), f.height() * area.height())
                           .toRect());
    }
}

void BodyMapCanvas::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeZones();
}

void BodyMapCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(kBorder / 2, kBorder / 2, -kBorder / 2, -kBorder / 2);
    p.setPen(QPen(QColor(0xE2, 0xE8, 0xF0), kBorder));
    p.setBrush(QColor(0xF8, 0xFA, 0xFC));
    p.drawRoundedRect(outer, 20, 20);
    const QRectF area = drawingArea();
    const qreal dpr = devicePixelRatioF();
    // The figure is drawn again only when there is none yet, when the painter differs, or when the
    // pixel size changed, as on a screen with another scale: 287 by 407 at a ratio of 2 needs 574
    // by 814 pixels. The first test must stay first, as it guards the dereference after it.
    if (!m_figurePainter || m_painter.shouldRepaint(*m_figurePainter) ||
        m_figure.size() != (area.size() * dpr).toSize()) {
        m_figure = QPixmap((area.size() * dpr).toSize());
        // Set before painting, so the painter works in the same logical units as area.size() while
        // filling the finer pixels.
        m_figure.setDevicePixelRatio(dpr);
        m_figure.fill(Qt::transparent);
        QPainter fp(&m_figure);
        m_painter.paint(fp, area.size());
        m_figurePainter = m_painter;
    }
    p.drawPixmap(area.topLeft(), m_figure);
}

} // namespace zoz::health

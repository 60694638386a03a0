/*
 * Shows a card in the middle of its parent widget when a stage ends. showStage fills the three
 * labels, decides whether the growth plays, then places, shows and raises the card. Each animation
 * step writes m_scale and calls place, which turns the scale into a centred geometry, and
 * paintEvent draws the card to the size that gave.
 */
#include "live_tests/StageBanner.h"

#include "platform/text/DecimalFormat.h"

#include <QEasingCurve>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace zoz::livetests {

namespace {

constexpr int kWidth = 360;
constexpr int kHeight = 150;

} // namespace

StageBanner::StageBanner(QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel)
    , m_pill(new QLabel)
    , m_line(new QLabel)
    , m_grow(new QVariantAnimation(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 18, 22, 18);
    for (QLabel *label : {m_title, m_pill, m_line}) {
        label->setAlignment(Qt::AlignCenter);
        layout->addWidget(label);
    }
    m_title->setStyleSheet(QStringLiteral("color: white; font-size: 20px; font-weight: bold;"));
    m_pill->setStyleSheet(QStringLiteral("color: white; background: #FF5A00; border-radius: 10px; "
                                         "padding: 4px 10px; font-weight: bold;"));
    m_line->setStyleSheet(QStringLiteral("color: #CBD5E1;"));
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0.175, 0.885), QPointF(0.32, 1.275), QPointF(1, 1));
    m_grow->setEasingCurve(curve);
    m_grow->setDuration(280);
    m_grow->setStartValue(0.85);
    m_grow->setEndValue(1.0);
    connect(m_grow, &QVariantAnimation::valueChanged, this, [this](const QVariant &v) {
        m_scale = v.toDouble();
        place();
    });
    // Hidden explicitly, so that showing the parent does not bring up an empty card.
    hide();
}

void StageBanner::showStage(int stage, int laps, int metres)
{
    m_title->setText(QStringLiteral("✔ PALIER ") + QString::number(stage) + QStringLiteral(" TERMINÉ !"));
    // The pill announces the next stage: after stage 3 it names Palier 4 at 8.5 + 0.5 * 3 = 10.0
    // km/h.
    m_pill->setText(QStringLiteral("Entrée au Palier ") + QString::number(stage + 1) + QStringLiteral(" · ") +
                    platform::formatFixed(8.5 + 0.5 * stage, 1) + QStringLiteral(" km/h"));
    m_line->setText(QString::number(laps) + QStringLiteral(" navettes validées (") + QString::number(metres) +
                    QStringLiteral(" m parcourus)"));
    setAccessibleName(title());
    // A repeated call for the stage on display only refreshes the texts; a new stage, or a banner
    // hidden since, plays the growth again from 0.85.
    if (stage != m_stage || isHidden()) {
        m_stage = stage;
        m_scale = 0.85;
        m_grow->stop();
        m_grow->start();
    }
    place();
    show();
    raise();
}

QString StageBanner::title() const
{
    // Drops the check mark and the space after it, so the accessible name starts at the word
    // PALIER.
    return m_title->text().mid(2);
}

QString StageBanner::pill() const
{
    return m_pill->text();
}

QString StageBanner::line() const
{
    return m_line->text();
}

void StageBanner::place()
{
    if (!parentWidget())
        return;
    // Truncated to whole pixels: at 0.85 the card is 306 by 127.
    const QSize size(int(kWidth * m_scale), int(kHeight * m_scale));
    const QRect area = parentWidget()->rect();
    setGeometry(QRect(area.center() - QPoint(size.width() / 2, size.height() / 2), size));
}

void StageBanner::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QColor card(0x0F, 0x17, 0x2A);
    card.setAlphaF(0.95f);
    p.setPen(QPen(QColor(0xFF, 0x5A, 0x00), 2.2));
    p.setBrush(card);
    // Half of the 2.2 outline, 1.1, falls outside the rectangle, so the 1.5 inset keeps it from
    // being clipped.
    p.drawRoundedRect(QRectF(rect()).adjusted(1.5, 1.5, -1.5, -1.5), 16, 16);
}

} // namespace zoz::livetests

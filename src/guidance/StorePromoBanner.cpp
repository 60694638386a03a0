/*
 * Shows one clickable promotion card for a placement, or collapses to zero height. load() reads
 * the promotion and stores the outcome, and render() rebuilds the card from m_loaded, m_promotion
 * and the account's store switch. A generation counter ties each answer to the load that asked for
 * it. Failures end like an absent promotion, so loaded() still follows.
 */
#include "guidance/StorePromoBanner.h"

#include "app/ports/AccountPort.h"
#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/tour/CoachCard.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ClickableCard.h"
#include "domain/guidance/TrustedImageUrl.h"
#include "guidance/RemotePicture.h"
#include "platform/Log.h"
#include "platform/async/Timeout.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace zoz::guidance {

namespace {

// Cuts the text with an ellipsis to the label's width.
class ElidedLabel : public QLabel
{
public:
    ElidedLabel(const QString &text, const QString &style, QWidget *parent)
        : QLabel(parent)
        , m_full(text)
    {
        setTextFormat(Qt::PlainText);
        setStyleSheet(style);
        setToolTip(text);
        setAccessibleName(text);
        // The ignored horizontal policy lets the layout choose the width however long the text is.
        // With the usual policy, a long title would demand its full width and never be cut.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        setText(text);
    }

protected:
    void resizeEvent(QResizeEvent *event) override
    {
        QLabel::resizeEvent(event);
        // Cuts from m_full, not from the text now displayed, so widening the label brings back the
        // words cut earlier.
        setText(fontMetrics().elidedText(m_full, Qt::ElideRight, width()));
    }

private:
    QString m_full;
};

} // namespace

StorePromoBanner::StorePromoBanner(const QString &placement, const StorePromoServices &services,
                                   QWidget *parent)
    : QWidget(parent)
    , m_placement(placement)
    , m_services(services)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Collapses the banner before the read begins. load() can finish inside this constructor, for
    // example with the store off, and then loaded() is emitted before anyone can connect;
    // isLoaded() tells the creator.
    render();
    load();
}

void StorePromoBanner::setPlacement(const QString &placement)
{
    if (placement == m_placement)
        return;
    // The old promotion is dropped before render(), so the previous placement's card isn't shown
    // while the new one is being read.
    m_placement = placement;
    m_loaded = false;
    m_promotion.reset();
    render();
    load();
}

void StorePromoBanner::load()
{
    // Marks this load as the current one. If "dashboard" is load 1 and the placement changes to
    // "classes", load 2, a late answer carrying 1 no longer matches and is dropped without a
    // signal.
    const int generation = ++m_generation;
    const auto done = [this, generation](std::optional<StorePromotion> promotion) {
        if (generation != m_generation)
            return;
        m_promotion = std::move(promotion);
        m_loaded = true;
        render();
        Q_EMIT loaded();
    };
    if (!m_services.account || !m_services.account->isStoreEnabled() || !m_services.readPromotion) {
        done(std::nullopt);
        return;
    }
    QFuture<std::optional<QVariantMap>> read;
    // readPromotion may throw before giving a future; this ends the load in the same way as a read
    // that fails later.
    try {
        read = m_services.readPromotion(m_placement);
    } catch (...) {
        done(std::nullopt);
        return;
    }
    platform::whenDone(
        platform::withTimeout(read, kPromotionReadTimeoutMs, this), this,
        [done](const std::optional<QVariantMap> &row) {
            done(row ? StorePromotion::fromMap(*row) : std::nullopt);
        },
        [done](const std::exception_ptr &error) {
            platform::Log::line(QStringLiteral("StorePromoBanner: ") + platform::errorText(error));
            done(std::nullopt);
        });
}

void StorePromoBanner::render()
{
    // Deletion waits for the event loop, so the old card is hidden first; the layout gives a
    // hidden widget no room beside its replacement.
    if (m_card) {
        m_card->hide();
        m_card->deleteLater();
        m_card = nullptr;
    }
    // The switch is read again at each render, so a promotion already loaded doesn't appear if the
    // store has been turned off since.
    const bool storeOn = m_services.account && m_services.account->isStoreEnabled();
    if (!storeOn || !m_loaded || !m_promotion) {
        setFixedHeight(0);
        return;
    }
    // Undoes setFixedHeight(0), which pins both the minimum and the maximum; without this the new
    // card would stay at zero height.
    setMinimumHeight(0);
    setMaximumHeight(QWIDGETSIZE_MAX);
    const StorePromotion &promo = *m_promotion;
    auto *card = new app::ClickableCard(this);
    card->setObjectName(QStringLiteral("storePromoCard"));
    card->setAccessibleName(promo.title + QStringLiteral(" — ") + promo.subtitle);
    card->setCursor(Qt::PointingHandCursor);
    // The selector names the card's object name because QLabel is also a QFrame: a bare QFrame
    // rule would draw the border around the labels inside too. Change both names together.
    card->setStyleSheet(QStringLiteral("QFrame#storePromoCard { background: white; border: 1px solid %1;"
                                       " border-radius: 14px; }")
                            .arg(app::colors::lineStrong.name()));
    auto *shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 30));
    card->setGraphicsEffect(shadow);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    RemotePicture *picture = nullptr;
    // An empty or refused address gives a picture without a URL at the same 58 by 58 size, so the
    // text column starts at the same place either way.
    if (!promo.imageUrl.trimmed().isEmpty() && isTrustedImageUrl(promo.imageUrl, m_services.trusted))
        picture =
            new RemotePicture(QUrl(promo.imageUrl.trimmed()), m_services.fetchPicture, QSize(58, 58), card);
    else
        picture = new RemotePicture(QSize(58, 58), card);
    row->addWidget(picture);
    auto *column = new QVBoxLayout;
    column->setSpacing(2);
    if (!promo.badge.isEmpty()) {
        auto *badge = new QLabel(promo.badge, card);
        badge->setTextFormat(Qt::PlainText);
        badge->setStyleSheet(
            QStringLiteral("background: %1; color: white; border-radius: 8px; padding: 1px 8px;"
                           "font-size: 10px; font-weight: 800;")
                .arg(app::colors::error.name()));
        column->addWidget(badge, 0, Qt::AlignLeft);
    }
    column->addWidget(new ElidedLabel(
        promo.title,
        QStringLiteral("font-size: 15px; font-weight: 800; color: %1;").arg(app::colors::ink.name()), card));
    column->addWidget(new ElidedLabel(
        promo.subtitle, QStringLiteral("font-size: 13px; color: %1;").arg(app::colors::inkMuted.name()),
        card));
    // The stretch hands the column the width left by the picture and arrow, which the cut labels
    // depend on since they ask for none themselves.
    row->addLayout(column, 1);
    auto *arrow = new QLabel(card);
    arrow->setPixmap(
        app::iconPixmap(app::AppIcon::arrowForward, app::colors::accent, 20, devicePixelRatioF()));
    // A side of 32 with a corner radius of 16, half of it, draws a circle.
    arrow->setFixedSize(32, 32);
    arrow->setAlignment(Qt::AlignCenter);
    arrow->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 16px;").arg(app::colors::page.name()));
    row->addWidget(arrow);
    connect(card, &app::ClickableCard::clicked, this, [this] {
        if (m_services.router)
            m_services.router->push(QStringLiteral("/store"));
    });
    m_layout->addWidget(card);
    m_card = card;
}

} // namespace zoz::guidance

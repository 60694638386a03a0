/*
 * Builds the promotion pop-up and decides whether to open it. showStorePromoPopup() waits for a
 * configuration refresh, gathers the account's settings with the last version stored in the
 * preferences, and lets promoModalToShow() choose the content. The dialog's buttons write the
 * version back under that same preference key, which is what the next call compares. Navigation
 * stays outside the dialog: it only emits offerTaken(), and the function connects that to the
 * router.
 */
#include "guidance/StorePromoDialog.h"

#include "app/ports/AccountPort.h"
#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/tour/CoachCard.h"
#include "app/widgets/AppIcons.h"
#include "domain/guidance/TrustedImageUrl.h"
#include "guidance/RemotePicture.h"
#include "guidance/RemoteText.h"
#include "platform/Preferences.h"
#include "platform/async/Timeout.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPromise>
#include <QPushButton>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

namespace zoz::guidance {

StorePromoDialog::StorePromoDialog(const PromoModalContent &content, const StorePromoServices &services,
                                   QWidget *parent)
    : QDialog(parent)
    , m_version(content.version)
{
    // The same bounded text serves as window title, accessible name and visible heading, so a very
    // long remote title can't stretch any of them.
    const QString titleText = boundedRemoteText(content.title, kRemoteTitleChars);
    setWindowTitle(titleText);
    setAccessibleName(titleText);
    setModal(true);
    setFixedWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(12);

    auto *top = new QHBoxLayout;
    auto *pill = new QLabel(QStringLiteral("🏷 OFFRE SPÉCIALE"), this);
    pill->setTextFormat(Qt::PlainText);
    pill->setStyleSheet(QStringLiteral("background: %1; color: white; border-radius: 10px; padding: 4px 10px;"
                                       "font-size: 11px; font-weight: 800;")
                            .arg(app::colors::success.name()));
    top->addWidget(pill);
    top->addStretch(1);
    m_close = new QToolButton(this);
    m_close->setIcon(app::appIcon(app::AppIcon::close, app::colors::inkMuted));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Fermer"));
    m_close->setAccessibleName(QStringLiteral("Fermer"));
    top->addWidget(m_close);
    layout->addLayout(top);

    // With an empty or refused address no picture is created at all, so picture() returns null and
    // the layout closes up around the gap.
    if (!content.imageUrl.trimmed().isEmpty() && isTrustedImageUrl(content.imageUrl, services.trusted)) {
        m_picture =
            new RemotePicture(QUrl(content.imageUrl.trimmed()), services.fetchPicture, QSize(0, 170), this);
        layout->addWidget(m_picture);
    }

    auto *title = app::coachText(
        titleText,
        QStringLiteral("font-size: 20px; font-weight: 800; color: %1;").arg(app::colors::ink.name()), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    auto *message =
        app::coachText(boundedRemoteText(content.message, kRemoteMessageChars),
                       QStringLiteral("font-size: 14px; color: %1;").arg(app::colors::inkMuted.name()), this);
    message->setAlignment(Qt::AlignCenter);
    layout->addWidget(message);

    m_offer = app::coachButton(QStringLiteral("Profiter de l'offre"), QStringLiteral("filled"), this);
    m_offer->setIcon(app::appIcon(app::AppIcon::arrowForward, Qt::white));
    m_offer->setLayoutDirection(Qt::RightToLeft); // the arrow after the text
    m_offer->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(app::colors::success.name()));
    layout->addWidget(m_offer);
    m_later = app::coachButton(QStringLiteral("Plus tard"), QStringLiteral("text"), this);
    layout->addWidget(m_later, 0, Qt::AlignHCenter);

    // Shared by the cross and "Plus tard". Both go through remember(), while a plain reject() does
    // not, so a new way of closing has to choose between the two.
    const auto later = [this] {
        remember();
        accept();
    };
    connect(m_close, &QToolButton::clicked, this, later);
    connect(m_later, &QPushButton::clicked, this, later);
    connect(m_offer, &QPushButton::clicked, this, [this] {
        remember();
        accept();
        // Emitted after accept(), so the dialog is already closed when the store is pushed. Qt
        // defers the deletion asked for by WA_DeleteOnClose to the event loop, so the object still
        // exists here.
        Q_EMIT offerTaken();
    });
}

void StorePromoDialog::remember()
{
    platform::Preferences::setInt(QString(kLastSeenPromoVersionKey), m_version);
}

// Returns at once, and the future finishes when the decision is made, not when the user closes the
// dialog. A null context or account gives an already finished future holding null.
QFuture<StorePromoDialog *> showStorePromoPopup(QWidget *context, const StorePromoServices &services)
{
    // Shared because the show closure is copied into both the success and the failure callback,
    // and QPromise itself can only be moved.
    auto promise = std::make_shared<QPromise<StorePromoDialog *>>();
    promise->start();
    QFuture<StorePromoDialog *> out = promise->future();
    if (!context || !services.account) {
        promise->addResult(static_cast<StorePromoDialog *>(nullptr));
        promise->finish();
        return out;
    }
    // The context may be destroyed while the configuration is being read, so it is tested again
    // before use.
    QPointer<QWidget> target(context);
    const auto show = [target, services, promise] {
        StorePromoDialog *shown = nullptr;
        app::AccountPort *account = services.account;
        // Read inside the callback, so values changed by the refresh are taken into account. The
        // values are matched by position and must follow the field order of PromoModalSettings.
        PromoModalSettings settings{
            account->isStoreEnabled(),    account->promoModalEnabled(),
            account->promoModalVersion(), platform::Preferences::getInt(QString(kLastSeenPromoVersionKey), 0),
            account->promoModalTitle(),   account->promoModalMessage(),
            account->promoModalImageUrl()};
        const auto content = promoModalToShow(settings);
        // If the user has left the dashboard meanwhile, the result is null and no version is
        // stored, so this promotion can still be offered later.
        if (content && target && target->isVisible()) {
            // The parent is the whole window rather than the dashboard widget, so the modal dialog
            // belongs to and is placed over the full window.
            shown = new StorePromoDialog(*content, services, target->window());
            // The dialog deletes itself after closing, so whoever keeps the pointer from the
            // future should hold it in a QPointer.
            shown->setAttribute(Qt::WA_DeleteOnClose);
            QPointer<app::AppRouter> router(services.router);
            QObject::connect(shown, &StorePromoDialog::offerTaken, target, [target, router] {
                // Tested at click time, since the dashboard may have been hidden or the router
                // destroyed while the dialog was open.
                if (target && target->isVisible() && router)
                    router->push(QStringLiteral("/store"));
            });
            // open() doesn't block as exec() would, so the promise below completes while the
            // dialog is still on screen.
            shown->open();
        }
        promise->addResult(shown);
        promise->finish();
    };
    // Whatever the read gives, the cached settings decide.
    platform::whenDone(
        platform::withTimeout(services.account->fetchAppConfiguration(), kPromotionReadTimeoutMs, context),
        context, show, [show](const std::exception_ptr &) { show(); });
    return out;
}

} // namespace zoz::guidance

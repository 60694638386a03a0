/*
 * Shows a notice, either an announcement or an app update, and records how the user answered it.
 * The constructor builds the content from the notice, and isAnnouncement() decides the wording,
 * the icon and whether versions are shown. The action button leads to onAction(), which may open a
 * web page; the other button leads to onLater(). showNoticeDialog() opens the dialog without
 * blocking and reports its end through a future.
 */
#include "guidance/AppNoticeDialog.h"

#include "app/theme/AppColors.h"
#include "app/tour/CoachCard.h"
#include "app/widgets/AppIcons.h"
#include "guidance/AppUpdateService.h"
#include "guidance/RemoteText.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/ui/Launcher.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

namespace zoz::guidance {

// A null service or launcher is replaced by the shared instance, so the handlers can use both
// without a check. Passing others lets a caller redirect the stored state and the opening of
// pages.
AppNoticeDialog::AppNoticeDialog(const AppNotice &notice, AppUpdateService *service,
                                 platform::Launcher *launcher, QWidget *parent)
    : QDialog(parent)
    , m_notice(notice)
    , m_service(service ? service : &AppUpdateService::instance())
    , m_launcher(launcher ? launcher : &platform::Launcher::instance())
{
    const bool announcement = notice.isAnnouncement();
    const QString titleText = boundedRemoteText(notice.title, kRemoteTitleChars);
    setWindowTitle(titleText);
    setAccessibleName(titleText);
    setModal(true);
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 18);
    layout->setSpacing(12);

    auto *icon = app::coachText(announcement ? QStringLiteral("📣") : QStringLiteral("🔄"),
                                QStringLiteral("font-size: 34px;"), this);
    icon->setAlignment(Qt::AlignCenter);
    layout->addWidget(icon);
    auto *title = app::coachText(
        titleText,
        QStringLiteral("font-size: 19px; font-weight: 800; color: %1;").arg(app::colors::ink.name()), this);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);

    if (!announcement)
        layout->addWidget(app::coachText(
            QStringLiteral("Version actuelle : v") + m_service->currentVersion() +
                QStringLiteral("  ➔  Nouvelle version : v") + notice.latestVersion,
            QStringLiteral("font-size: 13px; font-weight: 600; color: %1;").arg(app::colors::inkMuted.name()),
            this));
    if (!notice.notes.isEmpty()) {
        if (!announcement)
            layout->addWidget(app::coachText(QStringLiteral("Nouveautés :"),
                                             QStringLiteral("font-size: 13px; font-weight: 800;"), this));
        auto *scroll = new QScrollArea(this);
        // Lets the text follow the width of the area, while the height limit below makes long
        // notes scroll instead of stretching the dialog.
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setMaximumHeight(180);
        scroll->setWidget(app::coachText(boundedRemoteText(notice.notes, kRemoteNotesChars),
                                         QStringLiteral("font-size: 13px;"), scroll));
        layout->addWidget(scroll);
    }
    if (notice.forceUpdate) {
        auto *box = new QFrame(this);
        box->setObjectName(QStringLiteral("noticeForced"));
        // The rule names this one frame. QLabel is a QFrame too, so a plain QFrame rule would also
        // draw the border around the labels inside the box.
        box->setStyleSheet(QStringLiteral("QFrame#noticeForced { border: 1px solid %1; border-radius: 8px; }")
                               .arg(app::colors::error.name()));
        auto *row = new QHBoxLayout(box);
        row->addWidget(app::coachText(QStringLiteral("⚠️"), QString(), box), 0, Qt::AlignTop);
        row->addWidget(
            app::coachText(announcement ? QStringLiteral("Cette information requiert votre attention.")
                                        : QStringLiteral("Cette mise à jour est requise pour assurer la "
                                                         "synchronisation de vos données."),
                           QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::error.name()), box),
            1);
        layout->addWidget(box);
    }

    auto *buttons = new QHBoxLayout;
    // A forced notice gets no button for closing or postponing, so onLater() is not connected for
    // it.
    if (!notice.forceUpdate) {
        m_later = app::coachButton(announcement ? QStringLiteral("Fermer") : QStringLiteral("Plus tard"),
                                   QStringLiteral("text"), this);
        connect(m_later, &QPushButton::clicked, this, &AppNoticeDialog::onLater);
        buttons->addWidget(m_later);
    }
    // The stretch keeps the action button at the right, even when it stands alone.
    buttons->addStretch(1);
    m_action = app::coachButton(boundedRemoteText(notice.buttonLabel, kRemoteLabelChars),
                                QStringLiteral("filled"), this);
    m_action->setIcon(app::appIcon(announcement ? app::AppIcon::rocket : app::AppIcon::upload, Qt::white));
    connect(m_action, &QPushButton::clicked, this, &AppNoticeDialog::onAction);
    buttons->addWidget(m_action);
    layout->addLayout(buttons);
}

// Remembers an announcement under a key made from its id. Updates, and announcements without an id
// or with an empty one, store nothing. The id is tested before it is dereferenced.
void AppNoticeDialog::markSeen()
{
    if (m_notice.isAnnouncement() && m_notice.announcementId && !m_notice.announcementId->isEmpty())
        platform::Preferences::setBool(seenAnnouncementKey(*m_notice.announcementId), true);
}

// An announcement is marked as seen and closed whatever its address is, even an empty one. An
// update dialog stays open after the click, whether or not a page could be opened.
void AppNoticeDialog::onAction()
{
    markSeen();
    // accept() emits finished, so the future from showNoticeDialog() ends before the page is
    // opened. With WA_DeleteOnClose the deletion is deferred to the event loop, so the members can
    // still be read below.
    if (m_notice.isAnnouncement())
        accept();
    const QString text = m_notice.url.trimmed();
    if (text.isEmpty())
        return;
    // Strict parsing makes a malformed address invalid instead of repairing it.
    const QUrl url(text, QUrl::StrictMode);
    // Only a web page over https is opened from a remote row.
    if (!url.isValid() || url.scheme().toLower() != u"https" || url.host().isEmpty()) {
        platform::Log::line(QStringLiteral("AppUpdateService: Adresse ignorée (schéma non https)"));
        return;
    }
    // A refusal by the system is only logged; the user gets no message here.
    if (!m_launcher->openUrl(url))
        platform::Log::line(
            QStringLiteral("AppUpdateService: Impossible d'ouvrir l'URL (refusée par le système)"));
}

// An announcement is stored as seen, while for an update the service receives the version put off,
// for example "2.1.0", rather than a general refusal of updates.
void AppNoticeDialog::onLater()
{
    if (m_notice.isAnnouncement())
        markSeen();
    else
        m_service->setDismissedVersion(m_notice.latestVersion);
    accept();
}

// Returns at once with a future that finishes when the dialog does. Without a context no dialog is
// made and the future is already finished, so a caller waiting on it is not held up.
QFuture<void> showNoticeDialog(QWidget *context, const AppNotice &notice, AppUpdateService *service,
                               platform::Launcher *launcher)
{
    // Shared because a QPromise cannot be copied, and it must outlive this function: the lambda
    // connected below keeps it alive.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> out = promise->future();
    if (!context) {
        promise->finish();
        return out;
    }
    // The parent is the top-level window of the context, so the dialog outlives a context widget
    // that is removed from within that window.
    auto *dialog = new AppNoticeDialog(notice, service, launcher, context->window());
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A dialog that goes with its window never finishes: the promise then ends with the connection.
    QObject::connect(dialog, &QDialog::finished, dialog, [promise] { promise->finish(); });
    dialog->open();
    return out;
}

} // namespace zoz::guidance

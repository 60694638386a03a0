/*
 * Opens a tip's card as a dialog when its zero-sized widget is first shown, unless the tip's id is
 * in the process-wide dismissal set or its seen flag is stored. Control runs from showEvent
 * through checkVisibility and showTipDialog to the window's GuidanceQueue, which calls
 * openTipDialog when the tip's turn comes. The card's buttons then store the flag, add to the set,
 * or fetch the support contacts and open a help sheet over the dialog. QPointers follow the dialog
 * and the sheet, since either can be gone before a late handler runs.
 */
#include "app/tour/ContextualCoachTip.h"

#include "app/ports/AccountPort.h"
#include "app/startup/GuidanceSettings.h"
#include "app/theme/AppColors.h"
#include "app/tour/CoachCard.h"
#include "app/tour/GuidanceQueue.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/FlowLayout.h"
#include "domain/guidance/SupportLinks.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/async/Timeout.h"
#include "platform/ui/Launcher.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <utility>

namespace zoz::app {

namespace {

// One set for the process, built on first use and shared by the tip objects, so a tip dismissed on
// one screen stays hidden when another widget with the same id is shown. It lives in memory alone
// and starts empty at the next run.
QSet<QString> &sessionDismissals()
{
    static QSet<QString> ids;
    return ids;
}

// Does nothing when there is no link or isOpenableLink refuses it, so the launcher gets only links
// that pass.
void openLink(platform::Launcher *launcher, const std::optional<QUrl> &url)
{
    if (!url || !guidance::isOpenableLink(*url))
        return;
    launcher->openUrl(*url);
}

// The button has an icon and no text, so name serves both as its tooltip and as what a screen
// reader says.
QToolButton *closeIcon(const QString &name, QWidget *parent)
{
    auto *close = new QToolButton(parent);
    close->setIcon(appIcon(AppIcon::close, colors::inkMuted));
    close->setAutoRaise(true);
    close->setToolTip(name);
    close->setAccessibleName(name);
    close->setCursor(Qt::PointingHandCursor);
    return close;
}

} // namespace

ContextualCoachTip::ContextualCoachTip(const guidance::CoachTipContent &content, AccountPort *account,
                                       QWidget *parent, platform::Launcher *launcher)
    : QWidget(parent)
    , m_content(content)
    , m_account(account)
    , m_launcher(launcher ? launcher : &platform::Launcher::instance())
{
    // Takes no room, yet stays a real widget: its show event starts the check, and as the queue's
    // owner its hiding or destruction closes the dialog.
    setFixedSize(0, 0);
    setFocusPolicy(Qt::NoFocus);
}

QDialog *ContextualCoachTip::tipDialog() const
{
    return m_dialog;
}

BottomSheet *ContextualCoachTip::helpSheet() const
{
    return m_sheet;
}

const QSet<QString> &ContextualCoachTip::dismissedThisSession()
{
    return sessionDismissals();
}

void ContextualCoachTip::resetSessionDismissals()
{
    sessionDismissals().clear();
}

void ContextualCoachTip::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Only the first show checks; coming back to the same screen object does not open the tip
    // again.
    if (!std::exchange(m_checked, true))
        checkVisibility();
}

void ContextualCoachTip::checkVisibility()
{
    // The session set comes first, so a dismissed tip is settled without reading the store.
    if (sessionDismissals().contains(m_content.id))
        return;
    bool seen = false;
    try {
        seen = platform::Preferences::getBool(guidance::coachTipSeenKey(m_content.id), false);
    } catch (...) {
        seen = false; // a broken store shows tips rather than hiding them
    }
    // Runs from the event loop, after the show event has been handled; the timer is dropped if
    // this widget is destroyed first.
    if (!seen)
        QTimer::singleShot(0, this, &ContextualCoachTip::showTipDialog);
}

ContextualCoachTip::~ContextualCoachTip()
{
    // The dialog (and the help sheet over it) belongs to the screen: it goes with it.
    if (m_dialog) {
        // The dialog's parent is the window, not this widget, so it must be deleted here. It is
        // disconnected first so that its finished signal cannot reach a half-destroyed tip.
        m_dialog->disconnect(this);
        delete m_dialog;
    }
}

void ContextualCoachTip::showTipDialog()
{
    // m_queued covers the wait and m_showing the display, so a second call in either phase cannot
    // ask for a second dialog.
    if (m_showing || m_queued)
        return;
    // Set before request, which may call the function below at once; set afterwards, it would
    // overwrite the false stored there and block later calls.
    m_queued = true;
    // After the guidance already showing; closed by the queue when this screen goes.
    GuidanceQueue::of(this)->request(this, [this]() -> QWidget * {
        m_queued = false;
        return openTipDialog();
    });
}

// Called by the queue when the tip's turn comes. The returned dialog is what the queue watches:
// its hiding or destruction lets the next guidance show.
QDialog *ContextualCoachTip::openTipDialog()
{
    m_showing = true;
    auto *dialog = new QDialog(window());
    m_dialog = dialog;
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(QStringLiteral("Coach ZozidORE"));
    dialog->setAccessibleName(QStringLiteral("Coach ZozidORE : ") + m_content.title);
    dialog->setModal(true);
    dialog->setMinimumWidth(460);
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(buildCard(dialog));
    // Closed in whatever way: Escape or the window's close button leave everything as it was.
    connect(dialog, &QDialog::finished, this, [this] { m_showing = false; });
    // open() returns at once, unlike exec(), so the queue gets its widget while the dialog is
    // still on screen.
    dialog->open();
    return dialog;
}

QWidget *ContextualCoachTip::buildCard(QDialog *dialog)
{
    auto *card = new QWidget(dialog);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(22, 20, 22, 20);
    layout->setSpacing(12);

    QBoxLayout *header = coachHeader(m_content.title, 17, card, 2);
    auto *close = closeIcon(QStringLiteral("Ignorer pour cette session"), card);
    close->setObjectName(QStringLiteral("coach_tip_close_") + m_content.id);
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);

    layout->addWidget(coachText(
        m_content.message, QStringLiteral("font-size: 14px; color: %1;").arg(colors::inkMuted.name()), card));
    for (const QString &bullet : m_content.bullets)
        layout->addWidget(coachText(QStringLiteral("• ") + bullet,
                                    QStringLiteral("font-size: 13px; color: %1;").arg(colors::ink.name()),
                                    card));

    auto *buttons = new FlowLayout;
    auto *understood = coachButton(QStringLiteral("Compris"), QStringLiteral("filled"), card);
    understood->setIcon(appIcon(AppIcon::checkCircle, Qt::white));
    understood->setObjectName(QStringLiteral("coach_tip_understand_") + m_content.id);
    auto *ignore = coachButton(QStringLiteral("Ignorer"), QStringLiteral("outlined"), card);
    ignore->setObjectName(QStringLiteral("coach_tip_ignore_") + m_content.id);
    auto *help = coachButton(QStringLiteral("Demander une explication"), QStringLiteral("text"), card);
    help->setIcon(appIcon(AppIcon::help, colors::accent));
    help->setObjectName(QStringLiteral("coach_tip_ask_help_") + m_content.id);
    buttons->addWidget(understood);
    buttons->addWidget(ignore);
    buttons->addWidget(help);
    layout->addSpacing(4);
    layout->addLayout(buttons);

    // The dialog deletes itself once closed, so the handlers hold a guarded pointer that turns
    // null instead of dangling.
    QPointer<QDialog> guard(dialog);
    connect(understood, &QPushButton::clicked, this, [this, guard] {
        if (guard)
            guard->accept();
        markSeen();
    });
    // Shared by "Ignorer" and the close icon. Escape does not pass through here, so it records no
    // dismissal and the tip can show again from a new widget.
    const auto dismiss = [this, guard] {
        if (guard)
            guard->accept();
        dismissForSession();
    };
    connect(ignore, &QPushButton::clicked, this, dismiss);
    connect(close, &QToolButton::clicked, this, dismiss);
    // Leaves the dialog open, since the help sheet opens over it; the tip counts as neither seen
    // nor dismissed by this click.
    connect(help, &QPushButton::clicked, this, [this, guard] {
        if (guard)
            askForHelp(guard);
    });
    return card;
}

void ContextualCoachTip::markSeen()
{
    try {
        platform::Preferences::setBool(guidance::coachTipSeenKey(m_content.id), true);
    } catch (...) {
        // The tip comes back next time.
    }
}

// Nothing is written to the preferences, so the tip returns after a restart, while markSeen hides
// it for later runs too.
void ContextualCoachTip::dismissForSession()
{
    sessionDismissals().insert(m_content.id);
}

void ContextualCoachTip::askForHelp(QWidget *context)
{
    // The dialog may be closed while the contacts are being read; the pointer is then null and no
    // sheet opens.
    QPointer<QWidget> target(context);
    // Without an account service the future has already failed, so this case takes the same path
    // as a failed read and ends with the built-in contacts.
    QFuture<guidance::SupportContacts> read =
        m_account ? m_account->readSupportContacts(m_helpTimeoutMs)
                  : platform::failedFuture<guidance::SupportContacts>("backend not available");
    // Bounded here too, whatever the account service does.
    platform::whenDone(
        platform::withTimeout(read, m_helpTimeoutMs, this), this,
        [this, target](const guidance::SupportContacts &contacts) {
            if (target)
                openHelpSheet(target, contacts.whatsapp, contacts.email);
        },
        [this, target](const std::exception_ptr &error) {
            platform::Log::line(QStringLiteral("ContextualCoachTip: Erreur app_configuration (") +
                                platform::errorText(error) + u')');
            // Empty strings make openHelpSheet use the built-in number and address, so a failed or
            // late read still gives a usable sheet.
            if (target)
                openHelpSheet(target, {}, {});
        });
}

void ContextualCoachTip::openHelpSheet(QWidget *context, const QString &whatsapp, const QString &email)
{
    // Each contact falls back on its own: a configuration with an email but no number keeps its
    // email and gets the built-in number.
    const QString number = whatsapp.isEmpty() ? builtInSupportWhatsapp() : whatsapp;
    const QString address = email.isEmpty() ? builtInSupportEmail() : email;
    const QString request = guidance::helpRequestText(m_content.title);

    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(20, 8, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(BottomSheet::grabHandle(content), 0, Qt::AlignHCenter);
    auto *header = new QHBoxLayout;
    auto *agent = new QLabel(content);
    // Drawn for the screen's pixel ratio, so the 24-pixel icon stays sharp on high-density
    // displays.
    agent->setPixmap(iconPixmap(AppIcon::help, colors::accent, 24, devicePixelRatioF()));
    header->addWidget(agent);
    const QString heading = QStringLiteral("Assistance Coach : ") + m_content.title;
    header->addWidget(
        coachText(heading,
                  QStringLiteral("font-size: 16px; font-weight: 800; color: %1;").arg(colors::ink.name()),
                  content),
        1);
    auto *close = closeIcon(QStringLiteral("Fermer"), content);
    header->addWidget(close);
    layout->addLayout(header);
    auto *box =
        coachText(request,
                  QStringLiteral("background: %1; border-radius: 10px; padding: 12px; font-size: 13px;")
                      .arg(colors::page.name()),
                  content);
    layout->addWidget(box);
    auto *viaWhatsapp =
        coachButton(QStringLiteral("Envoyer via WhatsApp"), QStringLiteral("filled"), content);
    viaWhatsapp->setObjectName(QStringLiteral("coach_tip_modal_whatsapp"));
    viaWhatsapp->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(colors::success.name()));
    auto *viaEmail = coachButton(QStringLiteral("Envoyer par Email"), QStringLiteral("outlined"), content);
    viaEmail->setObjectName(QStringLiteral("coach_tip_modal_email"));
    layout->addWidget(viaWhatsapp);
    layout->addWidget(viaEmail);

    BottomSheetOptions options;
    options.accessibleName = heading;
    options.fullHeight = true;
    BottomSheet *sheet = BottomSheet::open(context, content, options);
    m_sheet = sheet;
    QPointer<BottomSheet> guard(sheet);
    connect(close, &QToolButton::clicked, sheet, [guard] {
        if (guard)
            guard->close();
    });
    // number and request are copied into the handler because the click comes long after this
    // method has returned. The sheet is the connection's context, so the handler goes with it.
    connect(viaWhatsapp, &QPushButton::clicked, sheet, [this, guard, number, request] {
        if (guard)
            guard->close();
        openLink(m_launcher, guidance::whatsappLink(number, request));
    });
    const QString subject = guidance::helpRequestSubject(m_content.title);
    connect(viaEmail, &QPushButton::clicked, sheet, [this, guard, address, subject, request] {
        if (guard)
            guard->close();
        openLink(m_launcher, guidance::mailtoLink(address, subject, request));
    });
    // Emitted last, so a listener already finds the sheet through helpSheet().
    Q_EMIT helpSheetOpened();
}

} // namespace zoz::app

/*
 * Shows the support contact sheet, which reads the contacts on construction and then lets the user
 * write by WhatsApp or e-mail. What is visible follows m_state: a method changes the state, then
 * render() copies it to the widgets. loadSupportContacts() shows the loading page, and a read that
 * is still current ends in settle(), which stores the result, renders and emits loaded(). The two
 * send methods build their links from the reason and contacts in m_state, plus an account footer
 * built at the moment of the call.
 */
#include "guidance/SupportContactDialog.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ComboChoices.h"
#include "app/widgets/Labels.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"
#include "domain/guidance/SupportLinks.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "platform/async/Timeout.h"
#include "platform/ui/Launcher.h"

#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::guidance {

using namespace std::chrono_literals;

namespace {

// Styles both contact buttons alike apart from their colour. The disabled look needs its own rule:
// render() switches these buttons off, and the first rule alone would keep the coloured
// background.
QPushButton *fullWidthButton(const QString &text, const QColor &color, QWidget *parent)
{
    auto *button = new QPushButton(text, parent);
    button->setAccessibleName(text);
    button->setMinimumHeight(44);
    button->setStyleSheet(
        QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: "
                       "10px; font-weight: 700; padding: 10px; }"
                       "QPushButton:disabled { background: %2; color: %3; }")
            .arg(color.name(), app::colors::lineLight.name(), app::colors::hint.name()));
    return button;
}

} // namespace

SupportContactDialog::SupportContactDialog(const SupportServices &services, const QString &reason,
                                           QWidget *parent)
    : QWidget(parent)
    , m_services(services)
{
    // m_services is the dialog's own copy, so filling in the launcher leaves the caller's object
    // alone. The send methods use the pointer without a null check and rely on this step.
    if (!m_services.launcher)
        m_services.launcher = &platform::Launcher::instance();
    // An unlisted reason is dropped and the default from State stays. setReason() makes the same
    // check.
    if (supportReasons().contains(reason))
        m_state.reason = reason;
    setAccessibleName(QStringLiteral("Assistance & Contact"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 8, 20, 20);
    layout->setSpacing(12);
    layout->addWidget(app::BottomSheet::grabHandle(this), 0, Qt::AlignHCenter);

    auto *header = new QHBoxLayout;
    header->addWidget(app::plainLabel(QStringLiteral("🎧"), QStringLiteral("font-size: 28px;"), this));
    auto *titles = new QVBoxLayout;
    titles->addWidget(app::plainLabel(QStringLiteral("Assistance & Contact"),
                                      QStringLiteral("font-size: 18px; font-weight: 800;"), this));
    titles->addWidget(app::plainLabel(
        QStringLiteral("Support technique & pédagogique ZozidORE"),
        QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name()), this));
    header->addLayout(titles, 1);
    auto *close = new QToolButton(this);
    close->setIcon(app::appIcon(app::AppIcon::close, app::colors::inkMuted));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    // The sheet is looked up at click time, because the dialog is put into it only after
    // construction. When there is none, the click does nothing.
    connect(close, &QToolButton::clicked, this, [this] {
        if (app::BottomSheet *sheet = app::BottomSheet::of(this))
            sheet->close();
    });
    header->addWidget(close, 0, Qt::AlignTop);
    layout->addLayout(header);
    auto *divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(app::colors::lineLight.name()));
    layout->addWidget(divider);

    // render() picks the page by index, so the order of the two addWidget() calls on the stack
    // counts: 0 is the loading page, 1 the contacts page.
    m_stack = new QStackedLayout;
    layout->addLayout(m_stack);

    auto *loadingPage = new QWidget(this);
    auto *loadingLayout = new QVBoxLayout(loadingPage);
    loadingLayout->addWidget(new app::Spinner(app::colors::primary, 28, loadingPage), 0, Qt::AlignHCenter);
    loadingLayout->addWidget(app::plainLabel(QStringLiteral("Chargement des informations d'assistance..."),
                                             QStringLiteral("color: %1;").arg(app::colors::inkMuted.name()),
                                             loadingPage),
                             0, Qt::AlignHCenter);
    m_stack->addWidget(loadingPage);

    auto *page = new QWidget(this);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    m_helpBox = new QFrame(page);
    // render() styles the box through this name. A QLabel is a QFrame too, so a plain QFrame rule
    // would also draw the border around the icon and the text inside.
    m_helpBox->setObjectName(QStringLiteral("supportHelpBox"));
    auto *helpRow = new QHBoxLayout(m_helpBox);
    m_helpIcon = app::plainLabel(QString(), QStringLiteral("font-size: 20px;"), m_helpBox);
    helpRow->addWidget(m_helpIcon, 0, Qt::AlignTop);
    m_help = app::plainLabel(QString(), QStringLiteral("font-size: 13px;"), m_helpBox);
    helpRow->addWidget(m_help, 1);
    column->addWidget(m_helpBox);

    auto *reasonLabel = app::plainLabel(QStringLiteral("Motif du contact"),
                                        QStringLiteral("font-size: 12px; font-weight: 700;"), page);
    column->addWidget(reasonLabel);
    m_reasonBox = new QComboBox(page);
    // The list is filled and the reason selected before the signal is connected. Connected
    // earlier, the combo's automatic choice of its first entry could replace the caller's reason
    // through setReason(), whose render() would touch buttons not created yet.
    m_reasonBox->addItems(supportReasons());
    m_reasonBox->setCurrentText(m_state.reason);
    app::makeComboAccessible(m_reasonBox, reasonLabel);
    connect(m_reasonBox, &QComboBox::currentTextChanged, this, &SupportContactDialog::setReason);
    column->addWidget(m_reasonBox);

    m_whatsapp = fullWidthButton(QStringLiteral("Contacter par WhatsApp"), app::colors::success, page);
    connect(m_whatsapp, &QPushButton::clicked, this, &SupportContactDialog::openSupportWhatsApp);
    column->addWidget(m_whatsapp);
    m_email = fullWidthButton(QStringLiteral("Envoyer un email"), app::colors::primary, page);
    connect(m_email, &QPushButton::clicked, this, &SupportContactDialog::sendSupportEmail);
    column->addWidget(m_email);
    m_retry = new QPushButton(app::appIcon(app::AppIcon::sync, app::colors::primary),
                              QStringLiteral("Réessayer la connexion"), page);
    m_retry->setFlat(true);
    m_retry->setAccessibleName(QStringLiteral("Réessayer la connexion"));
    connect(m_retry, &QPushButton::clicked, this, &SupportContactDialog::loadSupportContacts);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    m_stack->addWidget(page);

    // Comes last because the load calls render() at once, and that uses the widgets created above.
    loadSupportContacts();
}

void SupportContactDialog::loadSupportContacts()
{
    m_state.loading = true;
    // Clears the mark of an earlier failure; the other fields of info stay until settle() replaces
    // them.
    m_state.info.unavailable = false;
    render();
    // Numbers the read so that only the latest may change the dialog. If a second call comes while
    // read 1 is running, m_generation becomes 2; the callback of read 1 then compares 1 with 2 and
    // leaves the state alone.
    const int generation = ++m_generation;
    QFuture<std::optional<QVariantMap>> read;
    // A missing reader and one that throws a std::exception both become a failed future, so they
    // end in the same error callback as a failed read. Without the catch, a throw here would leave
    // the loading page up with nothing to end it.
    try {
        read = m_services.readContacts
                   ? m_services.readContacts()
                   : platform::failedFuture<std::optional<QVariantMap>>("backend not available");
    } catch (const std::exception &e) {
        read = platform::failedFuture<std::optional<QVariantMap>>(e.what());
    }
    platform::whenDone(
        platform::withTimeout(read, m_services.timeoutMs, this), this,
        [this, generation](const std::optional<QVariantMap> &row) {
            // A missing row is not an error here: the empty optional goes to supportInfoFromRow(),
            // while failures lead to supportInfoUnreachable().
            if (generation == m_generation)
                settle(supportInfoFromRow(row));
        },
        [this, generation](const std::exception_ptr &e) {
            // Logged before the generation check, so the failure of an outdated read leaves a
            // trace too.
            platform::Log::line(QStringLiteral("ZozidORE: Erreur chargement app_configuration (") +
                                platform::errorText(e) + u')');
            if (generation == m_generation)
                settle(supportInfoUnreachable());
        });
}

// Common end of a successful and a failed load. loaded() comes last, so a listener finds state and
// widgets already in step; it tells that loading ended, not that contacts were found.
void SupportContactDialog::settle(const SupportInfo &info)
{
    m_state.info = info;
    m_state.loading = false;
    render();
    Q_EMIT loaded();
}

void SupportContactDialog::setReason(const QString &reason)
{
    // The second test also ends a loop: render() may set the combo, whose signal calls back here
    // with the reason already stored. The assignment must therefore come before render().
    if (!supportReasons().contains(reason) || reason == m_state.reason)
        return;
    m_state.reason = reason;
    render();
}

void SupportContactDialog::render()
{
    m_stack->setCurrentIndex(m_state.loading ? 0 : 1);
    const SupportInfo &info = m_state.info;
    m_help->setText(info.helpMessage);
    m_helpIcon->setText(info.unavailable ? QStringLiteral("📵") : QStringLiteral("ℹ️"));
    m_helpBox->setStyleSheet(QStringLiteral("QFrame#supportHelpBox { background: %1; border: 1px solid %2; "
                                            "border-radius: 10px; }")
                                 .arg(app::colors::page.name(), info.unavailable
                                                                    ? app::colors::warning.name()
                                                                    : app::colors::lineLight.name()));
    // After a choice in the combo the texts already match; this serves a setReason() called from
    // code.
    if (m_reasonBox->currentText() != m_state.reason)
        m_reasonBox->setCurrentText(m_state.reason);
    // Each button depends on its own contact: a row with a WhatsApp number but no e-mail enables
    // only the first. After a failed read both are off and the retry button appears.
    m_whatsapp->setEnabled(!m_state.loading && !info.unavailable && info.whatsapp.has_value());
    m_email->setEnabled(!m_state.loading && !info.unavailable && info.email.has_value());
    m_retry->setVisible(!m_state.loading && info.unavailable);
}

void SupportContactDialog::sendSupportEmail()
{
    // The method is public and can run without the button, so a missing or blank address is
    // checked again here.
    const QString address = m_state.info.email.value_or(QString()).trimmed();
    if (address.isEmpty())
        return;
    const QString footer = buildSupportAccountFooter(m_services);
    const auto link =
        mailtoLink(address, supportEmailSubject(m_state.reason), supportEmailBody(m_state.reason, footer));
    // The link is tested first because it may be empty. No link and a failed launch end alike: the
    // address goes to the clipboard and a message shows it for 4 seconds.
    if (link && m_services.launcher->openUrl(*link))
        return;
    QGuiApplication::clipboard()->setText(address);
    app::SnackBar::show(this,
                        QStringLiteral("Impossible d'ouvrir la messagerie. Adresse copiée : ") + address,
                        {.duration = 4s, .background = app::colors::success});
}

void SupportContactDialog::openSupportWhatsApp()
{
    const QString number = m_state.info.whatsapp.value_or(QString());
    if (number.isEmpty())
        return;
    const QString footer = buildSupportAccountFooter(m_services);
    const auto link = whatsappLink(number, supportWhatsappText(m_state.reason, footer));
    if (!link)
        return;
    // A launch that only reports failure shows nothing.
    m_services.launcher->openUrl(*link);
}

SupportContactDialog *showSupportContactDialog(QWidget *context, const SupportServices &services,
                                               const QString &reason)
{
    if (!context)
        return nullptr;
    // The constructor already starts the read, so loading is under way before the sheet opens. The
    // dialog is created without a parent and then handed to the sheet.
    auto *dialog = new SupportContactDialog(services, reason);
    app::BottomSheet::open(context, dialog,
                           {.dismissible = true, .accessibleName = QStringLiteral("Assistance & Contact")});
    return dialog;
}

} // namespace zoz::guidance

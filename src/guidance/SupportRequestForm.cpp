/*
 * Builds the contact page and turns its form into an e-mail draft for the user's mail program. The
 * constructor lays out a button that opens the support sheet, then a card with category, subject
 * and message. The combo keeps m_category up to date, while the two texts are read from their
 * fields only when submit() runs. submit() checks them, adds the account footer and asks the
 * launcher to open a mailto link; if that fails, the address goes to the clipboard.
 */
#include "guidance/SupportRequestForm.h"

#include "app/sidebar/AppSidebar.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ComboChoices.h"
#include "app/widgets/Labels.h"
#include "app/widgets/SnackBar.h"
#include "domain/guidance/SupportLinks.h"
#include "domain/guidance/SupportTexts.h"
#include "guidance/SupportContactDialog.h"
#include "platform/ui/Launcher.h"

#include <QClipboard>
#include <QComboBox>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <chrono>

namespace zoz::guidance {

using namespace std::chrono_literals;

namespace {

// Returns the card and hands out its layout through the second parameter, which must not be null.
// The style is tied to the object name because a QLabel is a QFrame too: a general QFrame rule
// would also frame the labels in the card.
QFrame *formCard(QWidget *parent, QVBoxLayout **layout)
{
    auto *card = new QFrame(parent);
    card->setObjectName(QStringLiteral("supportCard"));
    card->setStyleSheet(QStringLiteral("QFrame#supportCard { background: white; border: 1px solid %1; "
                                       "border-radius: 14px; }")
                            .arg(app::colors::lineLight.name()));
    *layout = new QVBoxLayout(card);
    (*layout)->setContentsMargins(18, 16, 18, 16);
    (*layout)->setSpacing(10);
    return card;
}

QLabel *errorLabel(const QString &text, QWidget *parent)
{
    QLabel *label = app::plainLabel(
        text, QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::error.name()), parent);
    // Hidden explicitly, since a child widget otherwise appears together with its parent; submit()
    // then shows or hides it at each attempt.
    label->hide();
    return label;
}

} // namespace

SupportRequestForm::SupportRequestForm(const app::ShellContext &context, const SupportServices &services,
                                       QWidget *parent)
    : ScreenScaffold(QStringLiteral("Contactez-nous"), parent)
    , m_services(services)
    , m_category(supportRequestCategories().constFirst())
{
    // Filled in once for both uses of m_services: submit(), which calls the launcher without a
    // null check, and the support sheet, which receives these services.
    if (!m_services.launcher)
        m_services.launcher = &platform::Launcher::instance();
    // The context is captured by value, so the function that builds the sidebar does not depend on
    // the constructor's reference still being valid.
    setDrawer([context] { return new app::AppSidebar(context, QStringLiteral("/contact")); });
    auto *scroll = new QScrollArea(this);
    // Lets the page follow the size of the view; without it the page would keep its own size.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *page = new QWidget(scroll);
    page->setProperty("role", QStringLiteral("page"));
    scroll->setWidget(page);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 20, 24, 24);
    column->setSpacing(16);

    const QString directTitle = QStringLiteral("Assistance Directe & Urgente");
    const QString directLine =
        QStringLiteral("Échanger en direct avec l'équipe ZozidORE sur WhatsApp ou par Email");
    m_direct = new QPushButton(
        QStringLiteral("🎧  ") + directTitle + u'\n' + directLine + QStringLiteral("  ➜"), page);
    // Assistive tools get the plain title and description instead of the visible text with its
    // emoji and arrow.
    m_direct->setAccessibleName(directTitle);
    m_direct->setAccessibleDescription(directLine);
    m_direct->setMinimumHeight(64);
    m_direct->setStyleSheet(
        QStringLiteral(
            "QPushButton { text-align: left; background: white; color: #0F172A; border: 1px solid %1; "
            "border-radius: 14px; padding: 12px 16px; font-weight: 600; }")
            .arg(app::colors::lineLight.name()));
    // No reason is passed, so the sheet starts with its default one.
    connect(m_direct, &QPushButton::clicked, this, [this] { showSupportContactDialog(this, m_services); });
    column->addWidget(m_direct);

    QVBoxLayout *l = nullptr;
    // The form widgets below are created with page as parent; adding them to this layout moves
    // them into the card.
    column->addWidget(formCard(page, &l));
    l->addWidget(app::plainLabel(QStringLiteral("✉️  Formulaire de Retour Pédagogique"),
                                 QStringLiteral("font-size: 16px; font-weight: 800;"), page));
    auto *typeLabel = app::plainLabel(QStringLiteral("Type de demande"),
                                      QStringLiteral("font-size: 12px; font-weight: 700;"), page);
    l->addWidget(typeLabel);
    m_categoryBox = new QComboBox(page);
    m_categoryBox->addItems(supportRequestCategories());
    app::makeComboAccessible(m_categoryBox, typeLabel);
    // Connected after the entries are added, so the combo's own choice of the first one is not
    // reported. m_category already holds that entry from the initialiser, which needs a non-empty
    // list.
    connect(m_categoryBox, &QComboBox::currentTextChanged, this,
            [this](const QString &text) { m_category = text; });
    l->addWidget(m_categoryBox);

    auto *subjectLabel =
        app::plainLabel(QStringLiteral("Objet"), QStringLiteral("font-size: 12px; font-weight: 700;"), page);
    l->addWidget(subjectLabel);
    m_subject = new QLineEdit(page);
    m_subject->setPlaceholderText(QStringLiteral("ex: Suggestion barème course 1000m"));
    m_subject->setAccessibleName(QStringLiteral("Objet"));
    subjectLabel->setBuddy(m_subject);
    l->addWidget(m_subject);
    m_subjectError = errorLabel(QStringLiteral("Veuillez saisir un objet"), page);
    l->addWidget(m_subjectError);

    auto *messageLabel = app::plainLabel(QStringLiteral("Message"),
                                         QStringLiteral("font-size: 12px; font-weight: 700;"), page);
    l->addWidget(messageLabel);
    m_message = new QPlainTextEdit(page);
    m_message->setPlaceholderText(QStringLiteral("Décrivez votre demande ou remarque pédagogique…"));
    m_message->setAccessibleName(QStringLiteral("Message"));
    // Tab moves on to the next field instead of inserting a tab character, so the form can be
    // filled by keyboard.
    m_message->setTabChangesFocus(true);
    // Room for about ten lines plus 16 pixels for the margins: a line spacing of 17 gives 17 * 10
    // + 16 = 186.
    m_message->setFixedHeight(m_message->fontMetrics().lineSpacing() * 10 + 16);
    messageLabel->setBuddy(m_message);
    l->addWidget(m_message);
    m_messageError = errorLabel(QStringLiteral("Veuillez saisir votre message"), page);
    l->addWidget(m_messageError);

    m_send = new QPushButton(app::appIcon(app::AppIcon::arrowForward, Qt::white),
                             QStringLiteral("Envoyer le message"), page);
    m_send->setAccessibleName(QStringLiteral("Envoyer le message"));
    m_send->setMinimumHeight(44);
    m_send->setStyleSheet(QStringLiteral("background: %1; color: white; border: none; border-radius: 10px; "
                                         "font-weight: 700;")
                              .arg(app::colors::primary.name()));
    connect(m_send, &QPushButton::clicked, this, &SupportRequestForm::submit);
    l->addWidget(m_send);
    column->addStretch(1);
    setBody(scroll);
}

bool SupportRequestForm::submit()
{
    const QString subject = m_subject->text().trimmed();
    const QString message = m_message->toPlainText().trimmed();
    // Both labels are set on every attempt before the early return, so two empty fields are
    // reported together and a corrected one loses its message. The texts are trimmed first, so
    // spaces alone count as empty.
    m_subjectError->setVisible(subject.isEmpty());
    m_messageError->setVisible(message.isEmpty());
    if (subject.isEmpty() || message.isEmpty())
        return false;

    // Without a supportAddress function the address is empty, and mailtoLink() decides whether a
    // link can be made. The category goes in brackets before the subject, and the footer follows
    // the trimmed message with nothing added between them.
    const QString address = m_services.supportAddress ? m_services.supportAddress().trimmed() : QString();
    const auto link = mailtoLink(address, u'[' + m_category + QStringLiteral("] ") + subject,
                                 message + buildSupportAccountFooter(m_services));
    // Opening the mail program sends nothing: the teacher sends it from there, so the texts stay
    // until he has.
    if (link && m_services.launcher->openUrl(*link)) {
        app::SnackBar::show(this,
                            QStringLiteral("Votre message est prêt dans votre messagerie : envoyez-le "
                                           "depuis celle-ci pour qu'il nous parvienne."),
                            {.duration = 6s, .background = app::colors::primary});
        return true;
    }
    // Nothing was sent: the texts stay, and the address is handed over.
    QGuiApplication::clipboard()->setText(address);
    app::SnackBar::show(this,
                        QStringLiteral("Impossible d'ouvrir la messagerie. Adresse copiée : ") + address,
                        {.duration = 4s, .background = app::colors::warning});
    // False stands for a rejected form as well as for a mail program that did not open; only the
    // first shows an error label.
    return false;
}

} // namespace zoz::guidance

/*
 * Builds the account form inside a scrolling card and keeps it in step with
 * OnboardingAuthNotifier. Clicks and the Enter key go to the notifier; its signals come back
 * through render for the state, showErrors for the field messages, a snack bar and the router. The
 * mode, the loading flag and the password's visibility live in the notifier, while the typed text
 * stays in the widgets until form() reads it. addField must have registered all six fields before
 * form or render runs, because they use the looked-up pointers unchecked.
 */
#include "account/OnboardingAuthScreen.h"

#include "account/AuthRules.h"
#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/theme/AppTheme.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/SnackBar.h"
#include "app/widgets/Spinner.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace zoz::account {

using Field = AuthForm::Field;
namespace colors = app::colors;

namespace {

// The widest the card grows, in logical pixels; its least width, 360, is set in the constructor.
constexpr int kCardWidth = 480;

// An eye, crossed out while the password is hidden.
QIcon eyeIcon(bool crossed)
{
    // 48 device pixels at a ratio of 2 make a 24 by 24 drawing area, so (12, 12) below is its
    // centre.
    QPixmap pixmap(48, 48);
    pixmap.setDevicePixelRatio(2.0);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colors::inkMuted, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath outline;
    // Two curves joined at (3, 12) and (21, 12). A quadratic curve goes half-way to its control
    // point: with controls at y 3 and 21 the lids reach y 7.5 and 16.5, which leaves room for the
    // pupil from 9 to 15.
    outline.moveTo(3, 12);
    outline.quadTo(12, 3, 21, 12);
    outline.quadTo(12, 21, 3, 12);
    p.drawPath(outline);
    p.drawEllipse(QPointF(12, 12), 3, 3);
    if (crossed)
        p.drawLine(QPointF(4, 20), QPointF(20, 4));
    return QIcon(pixmap);
}

// Draws the trophy on a round ground at the screen's own density: at a ratio of 1.5 the 72 logical
// pixels become 108 device pixels, so the edges stay sharp.
QPixmap badge(qreal dpr)
{
    const int size = 72;
    QPixmap out(qRound(size * dpr), qRound(size * dpr));
    out.setDevicePixelRatio(dpr);
    out.fill(Qt::transparent);
    QPainter p(&out);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(colors::primary);
    p.drawEllipse(QRectF(0, 0, size, size));
    const int icon = 36;
    // Centres the icon: (72 - 36) / 2 leaves 18 pixels on each side.
    p.drawPixmap((size - icon) / 2, (size - icon) / 2,
                 app::iconPixmap(app::AppIcon::trophy, Qt::white, icon, dpr));
    return out;
}

QLabel *plainLabel(const QString &text, app::TextRole role, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    // Keeps Qt from guessing rich text, so a "<" in the text shows as itself.
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setFont(app::appFont(role));
    return label;
}

// The field's message under it and its red outline; an empty text clears both.
void markField(QLineEdit *edit, QLabel *label, const QString &text)
{
    label->setText(text);
    label->setVisible(!text.isEmpty());
    edit->setProperty("error", !text.isEmpty());
    // A style sheet rule that depends on a property is not evaluated again when the property
    // changes; unpolish and polish force it, otherwise the outline would keep its old colour.
    edit->style()->unpolish(edit);
    edit->style()->polish(edit);
}

QColor toneColor(app::SnackTone tone)
{
    return app::snackBackground(tone);
}

} // namespace

// Builds the widgets from top to bottom, connects them to the notifier and draws the first state.
// The order of the addField calls is also the order of the fields on the page.
OnboardingAuthScreen::OnboardingAuthScreen(const app::ShellContext &context,
                                           OnboardingAuthNotifier::Services services, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
{
    // The notifier requires an account port, so the shell's is used when the caller gave none.
    // This must come before services is moved from.
    if (!services.account)
        services.account = context.account;
    m_notifier = new OnboardingAuthNotifier(std::move(services), this);
    setAccessibleName(QStringLiteral("Compte ZozidORE"));
    setProperty("role", QStringLiteral("page"));
    // A QWidget subclass does not paint its style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(scroll);
    auto *page = new QWidget(scroll);
    page->setProperty("role", QStringLiteral("page"));
    scroll->setWidget(page);
    auto *centre = new QHBoxLayout(page);
    centre->setContentsMargins(24, 32, 24, 32);
    centre->addStretch(1);

    auto *card = new QFrame(page);
    card->setProperty("role", QStringLiteral("card"));
    card->setMaximumWidth(kCardWidth);
    card->setMinimumWidth(360);
    // Maximum in height keeps the card as tall as its content instead of stretching it down the
    // page.
    card->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // With stretches of 1, 4 and 1 the card takes about two thirds of the width, near 400 of 600
    // pixels, until it meets its maximum of 480.
    centre->addWidget(card, 4, Qt::AlignTop);
    centre->addStretch(1);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(28, 28, 28, 28);
    layout->setSpacing(10);

    // 1. Badge, title, subtitle.
    auto *logo = new QLabel(card);
    logo->setPixmap(badge(devicePixelRatioF()));
    logo->setAlignment(Qt::AlignCenter);
    logo->setAccessibleName(QStringLiteral("ZozidORE"));
    layout->addWidget(logo);
    auto *title = plainLabel(QStringLiteral("ZozidORE"), app::TextRole::displayMedium, card);
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    m_subtitle = plainLabel({}, app::TextRole::bodyMedium, card);
    m_subtitle->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_subtitle);
    layout->addSpacing(6);

    // 2. The two modes.
    auto *segments = new QHBoxLayout;
    segments->setSpacing(8);
    m_signUpSegment = new QPushButton(QStringLiteral("Créer un compte"), card);
    m_signInSegment = new QPushButton(QStringLiteral("Se connecter"), card);
    m_modes = new app::ChoiceGroup(this);
    // The order of this list matters: sign-up comes first and is choice 0, sign-in is choice 1, as
    // the handler below and render both expect.
    for (QPushButton *segment : {m_signUpSegment, m_signInSegment}) {
        segment->setProperty("kind", QStringLiteral("segment"));
        segment->setAccessibleName(segment->text());
        segment->setCursor(Qt::PointingHandCursor);
        m_modes->addButton(segment);
        segments->addWidget(segment, 1);
    }
    // The mode is the checked segment's (id 0 is sign-up).
    connect(m_modes, &app::ChoiceGroup::chosen, this, [this](int id) {
        // A negative id stands for no choice and must not be read as sign-in.
        if (id >= 0)
            m_notifier->setSignUp(id == 0);
    });
    layout->addLayout(segments);
    layout->addSpacing(6);

    // 3-6. The fields.
    auto *name = addField(Field::fullName, QStringLiteral("Nom & Prénom"), QStringLiteral("ex: Karim Alaoui"),
                          card, layout);
    name->setInputMethodHints(Qt::ImhNoPredictiveText);
    auto *email = addField(Field::email, QStringLiteral("Adresse Email"),
                           QStringLiteral("ex: prenom.nom@gmail.com"), card, layout);
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase);
    // textEdited fires for the user's typing and not for setText, so text set by the program does
    // not raise an error under the field.
    connect(email, &QLineEdit::textEdited, this, [this] {
        m_emailTouched = true;
        validateEmailOnEdit();
    });
    auto *phone = addField(Field::phone, QStringLiteral("Numéro WhatsApp"), QStringLiteral("06XX XX XX XX"),
                           card, layout);
    phone->setInputMethodHints(Qt::ImhDialableCharactersOnly);

    auto *row = new QWidget(card);
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(12);
    // School and city side by side, widths 3 to 2.
    const auto side = [this, row, rowLayout](Field field, const QString &label, const QString &hint,
                                             int stretch) {
        auto *box = new QWidget(row);
        auto *boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(0, 0, 0, 0);
        addField(field, label, hint, box, boxLayout);
        // Aligned to the top, so a message under one field does not shift the other one down.
        rowLayout->addWidget(box, stretch, Qt::AlignTop);
    };
    side(Field::school, QStringLiteral("Établissement"), QStringLiteral("ex: Lycée Ibn Sina"), 3);
    side(Field::city, QStringLiteral("Ville"), QStringLiteral("ex: Rabat"), 2);
    layout->addWidget(row);
    // The row is hidden as a whole in sign-in mode, which is why addField does not list school and
    // city itself.
    m_signUpOnly << row;

    auto *password =
        addField(Field::password, QStringLiteral("Mot de passe"), QStringLiteral("••••••••"), card, layout);
    auto *eye = password->addAction(eyeIcon(true), QLineEdit::TrailingPosition);
    // render finds the action again by this name; changing it here alone would leave the icon and
    // its text frozen.
    eye->setObjectName(QStringLiteral("togglePassword"));
    connect(eye, &QAction::triggered, m_notifier, &OnboardingAuthNotifier::toggleObscurePassword);
    // Enter does the same as the button. The field is not disabled while a request runs; submit
    // itself ignores the repeat.
    connect(password, &QLineEdit::returnPressed, this, [this] { m_notifier->submit(form()); });

    // 7. Submit.
    layout->addSpacing(8);
    m_submit = new QPushButton(card);
    m_submit->setProperty("kind", QStringLiteral("filled"));
    m_submit->setMinimumHeight(46);
    m_submit->setCursor(Qt::PointingHandCursor);
    // The spinner is laid out inside the button, and render empties the button's text while it
    // shows, so the two do not overlap. The minimum height of 46 leaves room for its 22 pixels.
    m_spinner = new app::Spinner(Qt::white, 22, m_submit);
    auto *spinnerLayout = new QHBoxLayout(m_submit);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    spinnerLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    layout->addWidget(m_submit);
    connect(m_submit, &QPushButton::clicked, this, [this] { m_notifier->submit(form()); });

    connect(m_notifier, &OnboardingAuthNotifier::changed, this, &OnboardingAuthScreen::render);
    connect(m_notifier, &OnboardingAuthNotifier::fieldErrors, this, &OnboardingAuthScreen::showErrors);
    connect(m_notifier, &OnboardingAuthNotifier::message, this,
            [this](const QString &text, app::SnackTone tone) {
                // The colour comes from the tone, so warnings, errors and successes share this one
                // call.
                app::SnackBar::show(this, text, {std::chrono::milliseconds(4000), toneColor(tone)});
            });
    connect(m_notifier, &OnboardingAuthNotifier::finished, this, [this] {
        // The context may come without a router; the screen then stays where it is.
        if (m_context.router)
            m_context.router->go(QStringLiteral("/"));
    });
    // changed() tells of later changes only, so the first drawing is asked for here. It fills the
    // subtitle and the button, which were created without text.
    render();
}

// Builds a caption, an input and a hidden message in one box, adds it to the given layout and
// registers the input and the message under the field. Hiding the box therefore hides all three.
// The input is returned for settings that concern one field.
QLineEdit *OnboardingAuthScreen::addField(Field field, const QString &label, const QString &hint,
                                          QWidget *host, QVBoxLayout *into)
{
    auto *box = new QWidget(host);
    auto *layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The buddy makes "&" a mnemonic marker: doubled, it shows as itself.
    auto *caption = new QLabel(QString(label).replace(u'&', QStringLiteral("&&")), box);
    caption->setProperty("role", QStringLiteral("fieldLabel"));
    layout->addWidget(caption);
    auto *edit = new QLineEdit(box);
    edit->setPlaceholderText(hint);
    // Takes the label as given, because the doubled "&" of the caption is meant for the mnemonic
    // parser and not for a screen reader.
    edit->setAccessibleName(label);
    edit->setMinimumHeight(40);
    caption->setBuddy(edit);
    layout->addWidget(edit);
    auto *error = new QLabel(box);
    error->setProperty("role", QStringLiteral("fieldError"));
    error->setTextFormat(Qt::PlainText);
    error->setWordWrap(true);
    error->hide();
    layout->addWidget(error);
    into->addWidget(box);
    m_fields.insert(field, edit);
    m_errors.insert(field, error);
    // These two have a line of their own and are hidden one by one; the row that holds school and
    // city is added by the constructor.
    if (field == Field::fullName || field == Field::phone)
        m_signUpOnly << box;
    return edit;
}

// Reads the texts as typed; trimming and sanitising are left to the notifier. Fields hidden in
// sign-in mode are read too, and submit does not send them.
AuthForm OnboardingAuthScreen::form() const
{
    AuthForm f;
    f.fullName = m_fields.value(Field::fullName)->text();
    f.email = m_fields.value(Field::email)->text();
    f.phone = m_fields.value(Field::phone)->text();
    f.school = m_fields.value(Field::school)->text();
    f.city = m_fields.value(Field::city)->text();
    f.password = m_fields.value(Field::password)->text();
    return f;
}

// Sets everything that depends on the state, whatever changed, so it can run at any time after
// construction and give the same result for the same state.
void OnboardingAuthScreen::render()
{
    const OnboardingAuthState &s = m_notifier->state();
    m_subtitle->setText(s.isSignUp
                            ? QStringLiteral("Créez votre compte enseignant pour sauvegarder vos classes.")
                            : QStringLiteral("Connectez-vous pour retrouver vos classes."));
    // Must come before the loop below, which reads isChecked to make the chosen segment bold.
    m_modes->setCurrent(s.isSignUp ? 0 : 1);
    for (QPushButton *segment : {m_signUpSegment, m_signInSegment}) {
        QFont font = segment->font();
        font.setBold(segment->isChecked());
        segment->setFont(font);
    }
    // Hiding keeps the typed text, so switching to sign-in and back loses nothing.
    for (QWidget *w : std::as_const(m_signUpOnly))
        w->setVisible(s.isSignUp);
    QLineEdit *password = m_fields.value(Field::password);
    password->setEchoMode(s.obscurePassword ? QLineEdit::Password : QLineEdit::Normal);
    if (auto *eye = password->findChild<QAction *>(QStringLiteral("togglePassword"))) {
        // The crossed eye shows the present state, hidden, while the text names what a click will
        // do.
        eye->setIcon(eyeIcon(s.obscurePassword));
        eye->setText(s.obscurePassword ? QStringLiteral("Afficher le mot de passe")
                                       : QStringLiteral("Masquer le mot de passe"));
    }
    const QString label = s.isSignUp ? QStringLiteral("Créer mon compte") : QStringLiteral("Se connecter");
    m_submit->setText(s.isLoading ? QString() : label);
    // Set apart from the visible text, which is empty while loading, so the button keeps a name
    // for a screen reader.
    m_submit->setAccessibleName(label);
    m_submit->setEnabled(!s.isLoading);
    m_spinner->setVisible(s.isLoading);
}

// Goes through the fields and not the errors: a field missing from the hash gives an empty text,
// which clears its old mark. An empty hash thus clears the whole form.
void OnboardingAuthScreen::showErrors(const QHash<Field, QString> &errors)
{
    for (auto it = m_fields.cbegin(); it != m_fields.cend(); ++it)
        markField(it.value(), m_errors.value(it.key()), errors.value(it.key()));
}

// Checks the address at each keystroke with the rule submit uses, so the mark goes away as soon as
// the address is accepted. The other fields wait for submit.
void OnboardingAuthScreen::validateEmailOnEdit()
{
    if (!m_emailTouched)
        return;
    QLineEdit *email = m_fields.value(Field::email);
    markField(email, m_errors.value(Field::email), validateEmailField(email->text()).value_or(QString()));
}

} // namespace zoz::account

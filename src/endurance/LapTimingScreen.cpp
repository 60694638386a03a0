/*
 * Builds the modal dialog in which a runner's cumulative passage times, stops and end of run are
 * typed, analysed and saved. The widgets keep no record of their own: an edit goes to
 * LapTimingNotifier, whose changed signal runs render(), and render() writes the notifier's state
 * back into the fields, the summary and the end-of-run card. The three pages of the stack stand
 * for loading, failure and form, in that order, and render() picks one by index. Saving and
 * choosing a photo return futures whose continuations are bound to the dialog; a successful save
 * closes it as accepted, which openLapTiming() reports as true.
 */
#include "endurance/LapTimingScreen.h"

#include "app/theme/AppColors.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/Labels.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "classes/StudentAvatar.h"
#include "classes/StudentAvatarRules.h"
#include "domain/endurance/GenreCourse.h"
#include "domain/endurance/RunTimeFormat.h"
#include "endurance/LapTimingNotifier.h"
#include "endurance/LapTimingRules.h"
#include "platform/PhotoStore.h"
#include "platform/async/Async.h"
#include "platform/text/DecimalFormat.h"
#include "platform/ui/FileDialogs.h"

#include <QAction>
#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStyle>
#include <QToolButton>

#include <chrono>
#include <cmath>
#include <utility>

namespace zoz::endurance {

namespace {

using namespace std::chrono_literals;

const QColor kPink{0xDB, 0x27, 0x77};
// Used both as the runner colour when the gender does not resolve to a girl's run, and as the
// accent for the active method card and the guide link, whoever the runner is.
const QColor kBlue{0x25, 0x63, 0xEB};
const QColor kOrange{0xEA, 0x58, 0x0C};
const QColor kAmber{0xD9, 0x77, 0x06};
const QColor kGreen{0x16, 0xA3, 0x4A};
const QColor kRed{0xDC, 0x26, 0x26};

QLabel *label(const QString &text, const QString &style, QWidget *parent)
{
    return app::plainLabel(text, style, parent);
}

QString fixed(double value, int decimals)
{
    return platform::formatFixed(value, decimals);
}

// The visible text is only a symbol, so the name doubles as tooltip and accessible name. The 17 px
// radius is half the fixed 34 px side, which makes the button a circle; change the two together.
QToolButton *roundButton(const QString &text, const QString &name, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setText(text);
    b->setAccessibleName(name);
    b->setToolTip(name);
    b->setFixedSize(34, 34);
    b->setStyleSheet(
        QStringLiteral("QToolButton { border: 1px solid %1; border-radius: 17px; font-size: 18px;"
                       " font-weight: 800; background: white; }"
                       "QToolButton:disabled { color: %2; }")
            .arg(app::colors::lineLight.name(), app::colors::hint.name()));
    return b;
}

// A metric row of a method card: its name on the left, its value on the right.
QLabel *metricRow(QGridLayout *grid, int row, const QString &name, QWidget *parent)
{
    grid->addWidget(
        label(name, QStringLiteral("font-size: 12px; color: %1;").arg(app::colors::inkMuted.name()), parent),
        row, 0);
    QLabel *value = label(QString(), QStringLiteral("font-size: 12px; font-weight: 800;"), parent);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(value, row, 1);
    return value;
}

// The card needs its object name before this call, because the style selector is built from it.
// Selecting by that name also keeps the border off the labels inside: QLabel derives from QFrame,
// so a bare "QFrame" rule would frame each of them too.
void setOutline(QFrame *card, bool active)
{
    card->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: white; border: %2px solid %3; border-radius: 12px; }")
            .arg(card->objectName())
            .arg(active ? 2 : 1)
            .arg((active ? kBlue : app::colors::lineLight).name()));
}

} // namespace

// Builds the widgets first, then connects the notifier, draws its initial state and only then
// starts loading, so that a change made by the load finds both the connection and the widgets
// ready. The file dialogs fall back to the shared instance when the services bring none. An absent
// gender is read as an empty string, and whatever does not resolve to a girl's run gets the blue.
LapTimingScreen::LapTimingScreen(const LapTimingRequest &request, const LapTimingServices &services,
                                 QWidget *parent)
    : QDialog(parent)
    , m_request(request)
    , m_notifier(new LapTimingNotifier(request, services, this))
    , m_files(services.files ? services.files : &platform::FileDialogs::instance())
    , m_genderColor(genreCourseOf(request.student.gender.value_or(QString())) == GenreCourse::fille ? kPink
                                                                                                    : kBlue)
{
    setModal(true);
    setWindowTitle(QStringLiteral("Fiche Course — ") + request.student.name);
    setAccessibleName(QStringLiteral("Fiche Course"));
    setMaximumWidth(550);
    setObjectName(QStringLiteral("lapTiming"));
    setStyleSheet(QStringLiteral("QDialog#lapTiming { background: %1; }").arg(app::colors::page.name()));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(buildHeader());

    // The order of the three addWidget() calls is a contract: 0 is loading, 1 the error view, 2
    // the form. render() and isFormShown() use these numbers directly, so a page inserted earlier
    // would shift them.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(app::loadingPage(m_genderColor, m_stack));
    m_errorView = new app::LoadErrorView(m_stack);
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, [this] { m_notifier->load(); });
    m_stack->addWidget(m_errorView);
    auto *scroll = new QScrollArea(m_stack);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The form is made without a parent; setWidget() hands it to the scroll area, which then owns
    // it.
    scroll->setWidget(buildForm());
    m_stack->addWidget(scroll);
    layout->addWidget(m_stack, 1);

    auto *footer = new QFrame(this);
    footer->setObjectName(QStringLiteral("lapFooter"));
    footer->setStyleSheet(QStringLiteral("QFrame#lapFooter { background: white; border-top: 1px solid %1; }")
                              .arg(app::colors::lineLight.name()));
    auto *buttons = new QHBoxLayout(footer);
    buttons->setContentsMargins(16, 10, 16, 12);
    m_cancel = new QPushButton(QStringLiteral("Annuler"), footer);
    m_cancel->setProperty("kind", QStringLiteral("outlined"));
    m_cancel->setAccessibleName(m_cancel->text());
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_save = new QPushButton(QStringLiteral("Enregistrer la Course"), footer);
    m_save->setAccessibleName(m_save->text());
    m_save->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border-radius: 8px;"
                                         " padding: 9px 14px; font-weight: 800; }")
                              .arg(m_genderColor.name()));
    connect(m_save, &QPushButton::clicked, this, [this] { saveRun(); });
    buttons->addWidget(m_cancel, 1);
    buttons->addWidget(m_save, 2);
    layout->addWidget(footer);

    // Has to precede load(), or a change signalled during the call would be missed.
    // rebuildFields() needs the lap box and grid that buildForm() created, so it cannot move above
    // the stack either.
    connect(m_notifier, &LapTimingNotifier::changed, this, &LapTimingScreen::render);
    rebuildFields();
    render();
    m_notifier->load();
}

// Leaves the second line empty and the avatar unbuilt, as both depend on the notifier's state;
// renderHeader() supplies them. It reads m_genderColor, which the constructor's initialisers have
// set by then.
QWidget *LapTimingScreen::buildHeader()
{
    auto *band = new QFrame(this);
    band->setObjectName(QStringLiteral("lapHeader"));
    band->setStyleSheet(QStringLiteral("QFrame#lapHeader { background: %1; }").arg(m_genderColor.name()));
    auto *row = new QHBoxLayout(band);
    row->setContentsMargins(16, 14, 10, 14);
    row->setSpacing(12);

    // The host is 58 px wide and high while the avatar takes 54 from its top left corner. The
    // camera button covers 34 to 58 on both axes, so it overlaps the avatar's lower right and
    // sticks out by 4 px. Neither is in a layout, so a new size means adjusting these numbers by
    // hand.
    m_headerAvatarHost = new QWidget(band);
    m_headerAvatarHost->setFixedSize(58, 58);
    m_camera = new QToolButton(m_headerAvatarHost);
    m_camera->setText(QStringLiteral("📷"));
    m_camera->setToolTip(QStringLiteral("Photo de l'élève"));
    m_camera->setAccessibleName(QStringLiteral("Prendre la photo de l'élève"));
    m_camera->setGeometry(34, 34, 24, 24);
    m_camera->setStyleSheet(
        QStringLiteral(
            "QToolButton { background: white; border-radius: 12px; border: 1px solid %1; font-size: 11px; }")
            .arg(app::colors::lineLight.name()));
    connect(m_camera, &QToolButton::clicked, this,
            [this] { app::openLater(this, [this] { captureRunnerPhoto(); }); });
    row->addWidget(m_headerAvatarHost, 0, Qt::AlignTop);

    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    QLabel *name = label(m_request.student.name,
                         QStringLiteral("color: white; font-size: 17px; font-weight: 800;"), band);
    // Leaves room for two lines of text plus 12 px, so that a very long name cannot push the
    // header down over the form.
    name->setMaximumHeight(name->fontMetrics().lineSpacing() * 2 + 12);
    texts->addWidget(name);
    m_headerLine =
        label(QString(), QStringLiteral("color: rgba(255, 255, 255, 220); font-size: 12px;"), band);
    texts->addWidget(m_headerLine);
    row->addLayout(texts, 1);

    auto *close = new QToolButton(band);
    close->setText(QStringLiteral("✕"));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Fermer"));
    close->setAccessibleName(QStringLiteral("Fermer"));
    close->setStyleSheet(QStringLiteral("QToolButton { color: white; font-size: 16px; }"));
    connect(close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(close, 0, Qt::AlignTop);
    return band;
}

// Stacks the title, the note on the stored run, the lap grid and the two cards. The lap box stays
// empty here: how many fields it holds comes from the state, and rebuildFields() creates them.
QWidget *LapTimingScreen::buildForm()
{
    auto *form = new QWidget;
    auto *layout = new QVBoxLayout(form);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->setSpacing(12);

    auto *title = new QHBoxLayout;
    title->addWidget(label(QStringLiteral("Temps de passage cumulés (Chrono) :"),
                           QStringLiteral("font-size: 14px; font-weight: 800;"), form),
                     1);
    QLabel *hint =
        label(QStringLiteral("Format MM:SS (ex: 1:15)"),
              QStringLiteral("font-size: 11px; color: %1;").arg(app::colors::inkMuted.name()), form);
    hint->setWordWrap(false);
    title->addWidget(hint);
    layout->addLayout(title);
    m_storedNote = label(QString(),
                         QStringLiteral("font-size: 11px; font-weight: 700; color: %1; background: #FEF3C7;"
                                        " border-radius: 6px; padding: 6px;")
                             .arg(app::colors::warning.name()),
                         form);
    // Hidden until render() finds a note in the state, otherwise its coloured background would
    // show as an empty strip.
    m_storedNote->setVisible(false);
    layout->addWidget(m_storedNote);

    m_lapBox = new QWidget(form);
    m_lapGrid = new QGridLayout(m_lapBox);
    m_lapGrid->setContentsMargins(0, 0, 0, 0);
    m_lapGrid->setHorizontalSpacing(8);
    m_lapGrid->setVerticalSpacing(10);
    // The dialog listens to the box's own resizes, since the number of columns depends on the
    // width the box really gets and not on that of the dialog.
    m_lapBox->installEventFilter(this);
    layout->addWidget(m_lapBox);

    layout->addWidget(buildSummary());
    layout->addWidget(buildEndOfRun());
    layout->addStretch(1);
    return form;
}

// Creates the labels empty and keeps pointers to them for renderSummary(). Both method cards exist
// whatever the configuration says; the chosen method only changes their outline.
QWidget *LapTimingScreen::buildSummary()
{
    m_summary = new QFrame;
    m_summary->setObjectName(QStringLiteral("lapSummary"));
    m_summary->setStyleSheet(
        QStringLiteral("QFrame#lapSummary { background: white; border: 1px solid %1; border-radius: 12px; }")
            .arg(app::colors::lineLight.name()));
    auto *layout = new QVBoxLayout(m_summary);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    m_total = label(QString(), QStringLiteral("font-size: 14px; font-weight: 800;"), m_summary);
    m_meanSpeed = label(QString(), QStringLiteral("font-size: 13px; font-weight: 700;"), m_summary);
    m_durations = label(QString(), QStringLiteral("font-size: 12px;"), m_summary);
    m_gaps = label(QString(), QStringLiteral("font-size: 12px;"), m_summary);
    layout->addWidget(m_total);
    layout->addWidget(m_meanSpeed);
    layout->addWidget(m_durations);
    layout->addWidget(m_gaps);

    m_methods = new QBoxLayout(QBoxLayout::LeftToRight);
    m_methods->setSpacing(10);
    // Returns the frame with its grid so that the metric rows can be added afterwards. The frame's
    // own layout is a QVBoxLayout, which is what makes the static_casts below valid; another
    // layout type here would break them.
    const auto card = [this](const QString &name, const QString &title) {
        auto *frame = new QFrame(m_summary);
        frame->setObjectName(name);
        auto *box = new QVBoxLayout(frame);
        box->setContentsMargins(12, 10, 12, 10);
        box->setSpacing(6);
        box->addWidget(label(title, QStringLiteral("font-size: 13px; font-weight: 800;"), frame));
        auto *grid = new QGridLayout;
        grid->setHorizontalSpacing(8);
        grid->setVerticalSpacing(4);
        box->addLayout(grid);
        return std::pair{frame, grid};
    };
    auto [one, oneGrid] = card(QStringLiteral("methodOne"), QStringLiteral("Méthode 1 : Somme des écarts"));
    m_method1 = one;
    m_gapSum = metricRow(oneGrid, 0, QStringLiteral("Somme des écarts"), one);
    m_meanGap = metricRow(oneGrid, 1, QStringLiteral("Écart moyen / tour"), one);
    m_bandScore = metricRow(oneGrid, 2, QStringLiteral("Note Rég."), one);
    m_bandLine = label(QString(), QString(), one);
    one->layout()->addWidget(m_bandLine);
    // The stretch at the bottom of each card keeps its rows at the top when the neighbouring card
    // is taller.
    static_cast<QVBoxLayout *>(one->layout())->addStretch(1);

    auto [two, twoGrid] = card(QStringLiteral("methodTwo"), QStringLiteral("Méthode 2 : CV % et IT %"));
    m_method2 = two;
    m_cv = metricRow(twoGrid, 0, QStringLiteral("Dispersion (CV%)"), two);
    m_it = metricRow(twoGrid, 1, QStringLiteral("Tendance (IT%)"), two);
    m_profileScore = metricRow(twoGrid, 2, QStringLiteral("Note Profil"), two);
    auto *profileRow = new QHBoxLayout;
    m_profileLine = label(QString(), QStringLiteral("font-size: 12px; font-weight: 700;"), two);
    profileRow->addWidget(m_profileLine, 1);
    m_guideLink = new QPushButton(QStringLiteral("Détails"), two);
    m_guideLink->setProperty("kind", QStringLiteral("text"));
    m_guideLink->setAccessibleName(QStringLiteral("Détails des profils de course"));
    m_guideLink->setCursor(Qt::PointingHandCursor);
    m_guideLink->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; text-decoration: underline; border: none;"
                       " background: transparent; font-size: 12px; font-weight: 700; }")
            .arg(kBlue.name()));
    connect(m_guideLink, &QPushButton::clicked, this, [this] { showEnduranceGuide(this, 0); });
    profileRow->addWidget(m_guideLink, 0, Qt::AlignTop);
    static_cast<QVBoxLayout *>(two->layout())->addLayout(profileRow);
    static_cast<QVBoxLayout *>(two->layout())->addStretch(1);

    m_methods->addWidget(one, 1);
    m_methods->addWidget(two, 1);
    layout->addLayout(m_methods);
    // Installed once m_methods exists, because the resize handling in eventFilter() uses that
    // layout at once.
    m_summary->installEventFilter(this);
    return m_summary;
}

// Puts the stop counter and the two exclusive endings in one card. Its two box layouts start in
// the wide arrangement, and eventFilter() turns them both when the card's width crosses its limit.
QWidget *LapTimingScreen::buildEndOfRun()
{
    m_endOfRun = new QFrame;
    m_endOfRun->setObjectName(QStringLiteral("endOfRun"));
    m_endOfRun->setStyleSheet(
        QStringLiteral("QFrame#endOfRun { background: white; border: 1px solid %1; border-radius: 12px; }")
            .arg(app::colors::lineLight.name()));
    m_endLayout = new QBoxLayout(QBoxLayout::LeftToRight, m_endOfRun);
    m_endLayout->setContentsMargins(14, 12, 14, 12);
    m_endLayout->setSpacing(12);

    auto *stops = new QVBoxLayout;
    stops->setSpacing(6);
    stops->addWidget(label(QStringLiteral("Nombre d'arrêts :"),
                           QStringLiteral("font-size: 13px; font-weight: 800;"), m_endOfRun));
    auto *counter = new QHBoxLayout;
    m_minus = roundButton(QStringLiteral("−"), QStringLiteral("Retirer un arrêt"), m_endOfRun);
    m_plus = roundButton(QStringLiteral("+"), QStringLiteral("Ajouter un arrêt"), m_endOfRun);
    m_stops = label(QString(), QString(), m_endOfRun);
    m_stops->setAlignment(Qt::AlignCenter);
    m_stops->setMinimumWidth(80);
    // The new count is worked out from the notifier's state and not from the label's text. The
    // button itself does not check for zero: renderEndOfRun() disables it there, so no negative
    // count is sent from here.
    connect(m_minus, &QToolButton::clicked, this,
            [this] { m_notifier->setStops(m_notifier->state().stops - 1); });
    connect(m_plus, &QToolButton::clicked, this,
            [this] { m_notifier->setStops(m_notifier->state().stops + 1); });
    counter->addWidget(m_minus);
    counter->addWidget(m_stops);
    counter->addWidget(m_plus);
    counter->addStretch(1);
    stops->addLayout(counter);
    m_endLayout->addLayout(stops, 1);

    m_toggles = new QBoxLayout(QBoxLayout::TopToBottom);
    m_toggles->setSpacing(6);
    m_endChoice = new app::ChoiceGroup(this);
    m_endChoice->setSecondClickClears(true);
    // The order of these texts gives the buttons their ids: 0 for the abandon and 1 for the
    // disqualification. The handler below, dnfButton(), dqButton() and renderEndOfRun() all count
    // on it.
    for (const QString &text : {QStringLiteral("Abandon (DNF)"), QStringLiteral("Disqualification")}) {
        auto *tile = new QPushButton(text, m_endOfRun);
        tile->setAccessibleName(text);
        tile->setCursor(Qt::PointingHandCursor);
        tile->setStyleSheet(
            QStringLiteral("QPushButton { background: white; border: 1px solid %1; border-radius: 8px;"
                           " padding: 7px 10px; font-weight: 700; color: %2; }"
                           "QPushButton:checked { background: #FEE2E2; border: 2px solid %3;"
                           " color: %3; }")
                .arg(app::colors::lineLight.name(), app::colors::ink.name(), kRed.name()));
        m_endChoice->addButton(tile);
        m_toggles->addWidget(tile);
    }
    // An id other than 0 or 1 means that the choice was cleared by a second click. The id no
    // longer tells which tile was active, so the state is asked: with dq set, dq is withdrawn,
    // else dnf. Only the notifier is changed here; the tiles follow through renderEndOfRun().
    connect(m_endChoice, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id == 1)
            m_notifier->setDq(true);
        else if (id == 0)
            m_notifier->setDnf(true);
        else if (m_notifier->state().dq)
            m_notifier->setDq(false);
        else
            m_notifier->setDnf(false);
    });
    m_endLayout->addLayout(m_toggles, 1);
    m_endOfRun->installEventFilter(this);
    return m_endOfRun;
}

LapTimingNotifier *LapTimingScreen::notifier() const
{
    return m_notifier;
}

// Gives null outside the range instead of failing, and callers build on that: the Return handler
// asks for field i + 1 and takes null as "this was the last one".
QLineEdit *LapTimingScreen::lapField(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields[index].field : nullptr;
}

QLabel *LapTimingScreen::lapNote(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields[index].note : nullptr;
}

QLabel *LapTimingScreen::lapLabel(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields[index].label : nullptr;
}

QToolButton *LapTimingScreen::colonButton(int index) const
{
    return index >= 0 && index < m_fields.size() ? m_fields[index].colon : nullptr;
}

// The cast holds because buildEndOfRun() adds nothing but QPushButtons to the group.
QPushButton *LapTimingScreen::dnfButton() const
{
    return static_cast<QPushButton *>(m_endChoice->button(0));
}

QPushButton *LapTimingScreen::dqButton() const
{
    return static_cast<QPushButton *>(m_endChoice->button(1));
}

// Index 2 is the place the constructor gave the form in the stack.
bool LapTimingScreen::isFormShown() const
{
    return m_stack->currentIndex() == 2;
}

// Throws away the lap cells and makes as many as the state counts. Called by the constructor and
// by render() when the two numbers differ. The texts are not filled in here; renderFields() does
// that afterwards.
void LapTimingScreen::rebuildFields()
{
    // Deleting the cell also deletes its label, field, colon button and note, which are its
    // children. The pointers in m_fields dangle from then on, so the list is cleared straight
    // after.
    for (const LapCell &c : std::as_const(m_fields))
        delete c.cell;
    m_fields.clear();
    const int count = m_notifier->state().lapCount;
    // Limits the characters only, not the form: "1:15" and "1.15" can be typed, but so can "::".
    // Whether a text reads as a time is judged later, by lapFieldError(). The star also accepts an
    // empty field, so Return is signalled from a blank one too.
    static const QRegularExpression allowed(QStringLiteral("[0-9:.,]*"));
    for (int i = 0; i < count; ++i) {
        LapCell c;
        c.cell = new QWidget(m_lapBox);
        auto *box = new QVBoxLayout(c.cell);
        box->setContentsMargins(0, 0, 0, 0);
        box->setSpacing(3);
        c.label = label(QString(), QStringLiteral("font-size: 11px; font-weight: 800;"), c.cell);
        box->addWidget(c.label);
        auto *row = new QHBoxLayout;
        row->setSpacing(2);
        c.field = new QLineEdit(c.cell);
        c.field->setPlaceholderText(QStringLiteral("--:--"));
        c.field->setAccessibleName(QStringLiteral("Passage T") + QString::number(i + 1));
        c.field->setValidator(new QRegularExpressionValidator(allowed, c.field));
        c.field->setMinimumWidth(40);
        c.field->installEventFilter(this);
        // Any change, typed or set by a screen reader; the field's own render sets the state's text.
        connect(c.field, &QLineEdit::textChanged, this, [this, i](const QString &text) {
            // Stops a loop: render() puts the state's text into the field, which signals a change
            // again. As the text then equals the state's, nothing is sent back. The captured index
            // stays right because cells are only ever replaced all together.
            if (text != m_notifier->state().texts.value(i))
                m_notifier->setLapText(i, text);
        });
        // Moving or clearing the focus is more than comfort: the field left behind gets a
        // FocusOut, and through eventFilter() that makes the notifier handle the end of its entry.
        connect(c.field, &QLineEdit::returnPressed, this, [this, i] {
            if (QLineEdit *next = lapField(i + 1))
                next->setFocus();
            else if (QLineEdit *self = lapField(i))
                self->clearFocus();
        });
        row->addWidget(c.field, 1);
        c.colon = new QToolButton(c.cell);
        c.colon->setText(QStringLiteral(":"));
        // Without this, a click on the button would take the focus from the field. The field would
        // count as left in the middle of an entry, and insertColon() would no longer find it
        // focused.
        c.colon->setFocusPolicy(Qt::NoFocus);
        c.colon->setAccessibleName(QStringLiteral("Insérer deux-points au T") + QString::number(i + 1));
        c.colon->setFixedWidth(22);
        connect(c.colon, &QToolButton::clicked, this, [this, i] { insertColon(i); });
        row->addWidget(c.colon);
        box->addLayout(row);
        c.note = label(QString(), QString(), c.cell);
        box->addWidget(c.note);
        box->addStretch(1);
        m_fields.append(c);
    }
    // No layout ever has 0 columns, so this forces layoutFields() to place the new cells. With the
    // old value kept, an unchanged column count would make it return early and leave them out of
    // the grid.
    m_fieldsPerRow = 0;
    layoutFields();
}

// Chooses the number of columns from the box's width, then moves the cells only if that number
// changed. Called after a rebuild and on every resize of the box.
void LapTimingScreen::layoutFields()
{
    const int width = m_lapBox->width();
    const int count = int(m_fields.size());
    int perRow = width < 280 ? 2 : width < 420 ? 3 : width < 600 ? 4 : 5;
    // There are never more columns than fields, so three laps fill the row even at 518 px, where
    // the width alone would give four. The lower bound of 1 covers a sheet without fields, where
    // perRow would be 0 and the next line would divide by it.
    perRow = std::max(1, std::min(perRow, count));
    // The 8 is the grid's horizontal spacing and has to follow it. At 300 px there are 3 columns
    // of (300 - 16) / 3 = 94 px, labelled "T1"; at 400 px they are 128 px wide and read "Passage
    // T1".
    const int fieldWidth = (width - 8 * (perRow - 1)) / perRow;
    // Comes before the early return because the label can change while the columns do not: with
    // four columns, a width of 420 gives 99 px and the short label, 424 gives 100 px and the long
    // one.
    for (int i = 0; i < count; ++i)
        m_fields[i].label->setText((fieldWidth >= 100 ? QStringLiteral("Passage T") : QStringLiteral("T")) +
                                   QString::number(i + 1));
    if (perRow == m_fieldsPerRow)
        return;
    m_fieldsPerRow = perRow;
    for (int i = 0; i < count; ++i)
        m_lapGrid->removeWidget(m_fields[i].cell);
    // Goes through all 5 possible columns, not just those in use. After a change from 5 to 3,
    // columns 3 and 4 would otherwise keep their stretch and hold space with nothing in it.
    for (int c = 0; c < 5; ++c)
        m_lapGrid->setColumnStretch(c, c < perRow ? 1 : 0);
    // Fills row by row: with 3 columns, the fifth field (i = 4) lands in row 1, column 1.
    for (int i = 0; i < count; ++i)
        m_lapGrid->addWidget(m_fields[i].cell, i / perRow, i % perRow);
}

// Handles the resizes of the three watched boxes and the focus leaving a lap field. It only
// observes: the event goes on to the base class, so the widgets still do their own work with it.
bool LapTimingScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_lapBox)
            layoutFields();
        else if (watched == m_summary)
            m_methods->setDirection(m_summary->width() >= 430 ? QBoxLayout::LeftToRight
                                                              : QBoxLayout::TopToBottom);
        else if (watched == m_endOfRun) {
            // The two directions are opposite on purpose. In a wide card the counter and the
            // endings stand side by side, with the two tiles one above the other; in a narrow one
            // the endings move below and the tiles share a row.
            const bool wide = m_endOfRun->width() >= 480;
            m_endLayout->setDirection(wide ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
            m_toggles->setDirection(wide ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
        }
    } else if (event->type() == QEvent::FocusOut) {
        // The event names only the watched object, so the cells are searched for the index the
        // notifier expects. Qt also sends FocusOut when the whole window loses activation, so an
        // entry can be handled as left without a move to another field.
        for (int i = 0; i < m_fields.size(); ++i) {
            if (watched == m_fields[i].field)
                m_notifier->leaveLapField(i);
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Sizes the dialog before the base class handles the event, on every show, so that the current
// height of the parent window counts.
void LapTimingScreen::showEvent(QShowEvent *event)
{
    fitToWindow();
    QDialog::showEvent(event);
}

// Takes 94 % of the parent window's height, or 760 without a parent, never below 360. A window of
// 1000 px allows up to 940 but opens the dialog at 860, the cap on the starting height; one of 300
// px gives 282, raised to 360.
void LapTimingScreen::fitToWindow()
{
    const QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
    const int height = host ? host->height() * 94 / 100 : 760;
    setMaximumHeight(std::max(360, height));
    resize(550, std::min(std::max(360, height), 860));
}

// Serves keyboards on which the colon is hard to reach. A field that is missing or already has a
// colon is left alone, so repeated clicks add only one.
void LapTimingScreen::insertColon(int index)
{
    QLineEdit *field = lapField(index);
    if (!field || field->text().contains(u':'))
        return;
    // A focused field keeps its cursor, so "115" with the cursor after the first 1 becomes "1:15".
    // In an unfocused one the cursor may be anywhere, hence the move to the end: "1" becomes "1:".
    // Selected text is left selected, and the insertion replaces it.
    if (!field->hasSelectedText() && !field->hasFocus())
        field->end(false);
    field->insert(QStringLiteral(":"));
    m_notifier->setLapText(index, field->text());
}

// Redraws everything from the notifier's state and runs on each of its changes, so it must stay
// free of side effects on that state. Loading takes precedence over an error, which keeps an
// earlier message from showing during a new attempt.
void LapTimingScreen::render()
{
    const LapTimingState &s = m_notifier->state();
    m_stack->setCurrentIndex(s.isLoading ? 0 : s.loadError ? 1 : 2);
    if (s.loadError)
        m_errorView->setMessage(*s.loadError);
    // Nothing can be saved before the stored run is known, and the button stays off during a save
    // so that a second click cannot start another.
    m_save->setEnabled(!s.isLoading && !s.loadError && !s.isSaving);
    // Has to come before renderFields(), which walks over the existing cells: with too few of
    // them, the last passage times would be in the state but not on the screen.
    if (s.lapCount != m_fields.size())
        rebuildFields();
    m_storedNote->setText(s.storedNote.value_or(QString()));
    m_storedNote->setVisible(s.storedNote.has_value() && !s.isLoading);
    renderHeader();
    renderFields();
    renderSummary();
    renderEndOfRun();
}

// Updates the text line each time, but builds a new avatar only when the photo's path has changed,
// since render() runs with every key typed in a lap field.
void LapTimingScreen::renderHeader()
{
    const LapTimingState &s = m_notifier->state();
    m_headerLine->setText(lapTimingHeaderLine(m_request.student.numero, s.config,
                                              m_request.student.gender.value_or(QString()), s.lapCount));
    if (m_shownPhoto == s.photoPath)
        return;
    m_shownPhoto = s.photoPath;
    delete m_avatar;
    classes::StudentAvatar::Options options;
    options.name = m_request.student.name;
    const QString number = m_request.student.numero.value_or(QString()).trimmed();
    // A missing number and one made only of spaces both show as "?".
    options.label = number.isEmpty() ? QStringLiteral("?") : number;
    options.gender = m_request.student.gender.value_or(QString());
    options.photo = s.photoPath.isEmpty() ? std::nullopt : std::optional<QString>(s.photoPath);
    options.size = 54;
    options.circular = true;
    options.color = m_genderColor.darker(135);
    auto *avatar = new classes::StudentAvatar(options, m_headerAvatarHost);
    avatar->setAccessibleName(avatar->showsPhoto() ? QStringLiteral("Photo de l'élève")
                                                   : QStringLiteral("Pas de photo"));
    avatar->setGeometry(0, 0, 54, 54);
    avatar->show();
    m_avatar = avatar;
    // The new avatar was created after the camera button and so lies above it as a sibling.
    // Without raising the button again, the avatar would cover its corner and take the clicks
    // there.
    m_camera->raise();
}

// Brings each field, its border and its small note in line with the state.
void LapTimingScreen::renderFields()
{
    const LapTimingState &s = m_notifier->state();
    // The lap length depends on the number of fields shown: a distance of 1000 m over 5 fields
    // makes laps of 200 m, from which the notes take their speeds.
    const LapGeometry geometry =
        lapGeometry(s.config, m_request.student.gender.value_or(QString()), int(m_fields.size()));
    for (int i = 0; i < m_fields.size(); ++i) {
        LapCell &c = m_fields[i];
        const QString text = s.texts.value(i);
        // Setting the text moves the cursor, so it is done only for a real difference; while the
        // user corrects a digit in the middle, the texts agree and the cursor stays put. When the
        // state holds another form of the entry, the cursor goes to the end, ready for the next
        // character.
        if (c.field->text() != text) {
            c.field->setText(text);
            c.field->end(false);
        }
        const LapFieldNote note = lapFieldNote(s.texts, i, s.analysis, geometry.lapLengthM);
        // The border follows the check of this field's own entry, while the colour of the note
        // follows the note's own flag. The two are asked separately, so a change to one does not
        // carry over to the other.
        const bool fieldError = lapFieldError(s.texts, i).has_value();
        c.field->setProperty("error", fieldError);
        c.field->setStyleSheet(
            fieldError
                ? QStringLiteral("QLineEdit { border: 2px solid %1; border-radius: 6px; }").arg(kRed.name())
                : QString());
        c.note->setText(note.text);
        c.note->setVisible(!note.text.isEmpty());
        c.note->setStyleSheet(QStringLiteral("font-size: 10px; color: %1;")
                                  .arg((note.isError ? kRed : app::colors::inkMuted).name()));
    }
}

// Fills both method cards whatever the configured method is. Figures that need a complete analysis
// show "N/A" unless isComputable is set, so that a 0 is not taken for a perfectly even run.
void LapTimingScreen::renderSummary()
{
    const LapTimingState &s = m_notifier->state();
    const EnduranceRunAnalysis &a = s.analysis;
    const double r = s.config.maxRegularityScore;
    m_total->setText(QStringLiteral("Chrono Total Cumulé : ") + formatRunTime(a.totalTimeSec));
    // A mean speed of exactly 0 stands for "no speed" and is shown as N/A.
    m_meanSpeed->setText(
        QStringLiteral("Vitesse Moyenne : ") +
        (a.meanSpeedKmh == 0 ? QStringLiteral("N/A") : fixed(a.meanSpeedKmh, 1) + QStringLiteral(" km/h")));
    m_durations->setVisible(!a.lapTimes.isEmpty());
    m_durations->setText(QStringLiteral("Durées par tour (s) : ") + secondsList(a.lapTimes));
    m_gaps->setVisible(!a.lapTimes.isEmpty() && !a.lapGaps.isEmpty());
    // Refused entries carry no sum: "= 0s" beside their gaps would read as a result.
    m_gaps->setText(
        QStringLiteral("Écarts consécutifs (s) : ") + secondsList(a.lapGaps) +
        (a.isComputable ? QStringLiteral(" = ") + shortSeconds(a.regularityGapSec) + u's' : QString()));

    // Any method other than "auto_profiles" marks the first card as the one in force.
    const bool autoProfiles = s.config.regularityMethod == u"auto_profiles";
    setOutline(m_method1, !autoProfiles);
    setOutline(m_method2, autoProfiles);
    const QString na = QStringLiteral("N/A");
    m_gapSum->setText(a.isComputable ? fixed(a.regularityGapSec, 1) + u's' : na);
    m_meanGap->setText(a.isComputable ? QStringLiteral("± ") + fixed(a.stdDevSec, 2) + u's' : na);
    m_bandScore->setText(fixed(a.bandScore, 2) + QStringLiteral(" / ") + fixed(r, 1) +
                         QStringLiteral(" pts"));
    // One label carries either the refusal or the band reached. Both branches therefore set text
    // and style, or the red box would remain after the entry has been corrected.
    if (s.validationError) {
        m_bandLine->setText(QStringLiteral("⚠️ ") + *s.validationError);
        m_bandLine->setStyleSheet(
            QStringLiteral("font-size: 11px; font-weight: 700; color: %1; background: #FEE2E2;"
                           " border-radius: 6px; padding: 6px;")
                .arg(kRed.name()));
    } else {
        m_bandLine->setText(QStringLiteral("Palier atteint : ") + a.bandLabel);
        m_bandLine->setStyleSheet(QStringLiteral("font-size: 11px; font-weight: 700; color: %1;")
                                      .arg(app::colors::inkMuted.name()));
    }
    m_cv->setText(a.isComputable ? fixed(a.cvPercent, 1) + QStringLiteral("% (±") + fixed(a.stdDevSec, 2) +
                                       QStringLiteral("s)")
                                 : na);
    // The limit itself still counts as steady, and the sign does not matter: 7.0 and -7.0 show
    // green, 7.5 and -7.5 amber.
    const bool steep = std::abs(a.itPercent) > 7;
    m_it->setText(a.isComputable
                      ? (a.itPercent >= 0 ? QStringLiteral("+") : QString()) + fixed(a.itPercent, 1) + u'%'
                      : na);
    m_it->setStyleSheet(
        QStringLiteral("font-size: 12px; font-weight: 800; color: %1;")
            .arg(a.isComputable ? (steep ? kAmber : kGreen).name() : app::colors::ink.name()));
    m_profileScore->setText(fixed(profilePoints(s.config, a), 2) + QStringLiteral(" / ") + fixed(r, 1) +
                            QStringLiteral(" pts"));
    m_profileLine->setText(QStringLiteral("Profil : ") + a.profileLabel);
}

// Shows the stop count in green for none, orange for one and red from two upwards, and disables
// the minus button at zero.
void LapTimingScreen::renderEndOfRun()
{
    const LapTimingState &s = m_notifier->state();
    m_minus->setEnabled(s.stops > 0);
    const QColor color = s.stops == 0 ? kGreen : s.stops == 1 ? kOrange : kRed;
    m_stops->setText(stopsText(s.stops));
    m_stops->setStyleSheet(QStringLiteral("font-size: 14px; font-weight: 800; color: %1;").arg(color.name()));
    // A disqualification wins over an abandon if the state holds both; -1 leaves both tiles
    // unselected.
    m_endChoice->setCurrent(s.dq ? 1 : s.dnf ? 0 : -1);
}

// Hands the save to the notifier and waits for its outcome without blocking the dialog. Success
// closes it; a failure leaves it open with the entries in place, and a message is shown only if
// the outcome carries one.
QFuture<void> LapTimingScreen::saveRun()
{
    return platform::onContext(m_notifier->saveRun(), this)
        .then([this](QFuture<LapTimingNotifier::SaveOutcome> done) {
            const LapTimingNotifier::SaveOutcome outcome = done.result();
            if (outcome.saved) {
                accept();
                return;
            }
            if (!outcome.message.isEmpty())
                app::SnackBar::show(this, outcome.message,
                                    {.duration = 3s, .background = app::colors::error});
        });
}

// Lets the user pick an image and gives its path to the notifier. The new photo is not drawn here:
// it appears through renderHeader() once the state's path changes. Closing the file dialog without
// a choice ends in a finished future and no message.
QFuture<void> LapTimingScreen::captureRunnerPhoto()
{
    const std::optional<platform::PickedFile> picked =
        m_files->pickFile(this, {.title = QStringLiteral("Photo de l'élève"),
                                 .extensions = platform::PhotoStore::allowedExtensions(),
                                 .withContent = false});
    if (!picked)
        return platform::readyFuture();
    return platform::onContext(m_notifier->setRunnerPhoto(picked->path), this)
        .then([this](QFuture<LapTimingNotifier::PhotoOutcome> done) {
            const LapTimingNotifier::PhotoOutcome outcome = done.result();
            // A failure stays on screen for 4 seconds instead of 2, to leave time to read the
            // reason.
            app::SnackBar::show(this, outcome.message,
                                {.duration = outcome.stored ? 2s : 4s,
                                 .background = outcome.stored ? app::colors::success : app::colors::error});
        });
}

// Runs the dialog in its own event loop and returns once it is closed, so the screen can live on
// the stack. The result is true only after a successful save; "Annuler", the cross and Escape all
// reject and give false, which tells the caller that no run was saved from here.
bool openLapTiming(QWidget *parent, const LapTimingRequest &request, const LapTimingServices &services)
{
    LapTimingScreen screen(request, services, parent);
    return screen.exec() == QDialog::Accepted;
}

} // namespace zoz::endurance

/*
 * Builds the modal sheet on which one student's routine is entered, graded while it is typed, and
 * saved. The constructor creates the widgets once. From then on a user's input goes to a setter of
 * the notifier, whose changed signal runs render, and render writes the notifier's state back into
 * the widgets. The screen keeps no routine values itself, only widget lists and the last drawn
 * chip texts. Several of those lists are matched by position to fixed tables, so the order in
 * which sections, chips and counters are built matters. A successful save hands the stored routine
 * to the callback and closes the sheet; a failed one leaves it open.
 */
#include "gymnastics/GymRoutineEvalScreen.h"

#include "app/widgets/AppIcons.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/Spinner.h"
#include "gymnastics/GymDifficultyColor.h"
#include "gymnastics/GymElementPicker.h"
#include "gymnastics/GymElementPictogram.h"
#include "platform/async/Async.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QEvent>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::gymnastics {

namespace {

// Same order as the buildCounter calls in buildExecution, since render writes the count of
// kFaults[i] into the counter card at position i.
constexpr GymFault kFaults[] = {GymFault::small, GymFault::medium, GymFault::gross, GymFault::fall};
// A tier's position here is also its chip's id: buildExecution adds the chips in this order, the
// chosen handler turns an id back into a tier through the table, and render goes the other way.
// Reordering is harmless only because all three read this one table.
constexpr GymGlobalExecution kTiers[] = {GymGlobalExecution::parfaite, GymGlobalExecution::bonne,
                                         GymGlobalExecution::moyenne, GymGlobalExecution::faible,
                                         GymGlobalExecution::tresFaible};

// One accent for each section title, in section order; the purple also colours the header icon.
const QColor kPurple(0x7C, 0x3A, 0xED);
const QColor kBlue(0x25, 0x63, 0xEB);
const QColor kTeal(0x0D, 0x94, 0x88);
const QColor kOrange(0xEA, 0x58, 0x0C);

// Most rules find their widgets by object name, so the names set in the build methods are keys
// into this sheet. Renaming one on either side drops the look without any error. Widgets with a
// style sheet of their own, such as the counter cards, override what is set here.
const QString kStyle = QStringLiteral(
    "QDialog { background: #F8FAFC; }"
    "QFrame#routineSection { background: #FFFFFF; border: 1px solid #E2E8F0; border-radius: 12px; }"
    "QLabel#sectionPoints { color: #0F172A; font-weight: bold; }"
    "QLabel#hint { color: #64748B; }"
    "QPushButton#familyChip, QPushButton#modeChip, QPushButton#tierChip { background: #FFFFFF;"
    " border: 1px solid #CBD5E1; border-radius: 12px; padding: 5px 12px; color: #334155; min-width: 0px; }"
    "QPushButton#familyChip:checked { background: #2563EB; border-color: #2563EB; color: white; }"
    "QPushButton#modeChip:checked { background: #EA580C; border-color: #EA580C; color: white; }"
    "QPushButton#tierChip:checked { background: #16A34A; border-color: #16A34A; color: white; }"
    "QPushButton#catalogue { background: #EDE9FE; color: #5B21B6; border: 1px solid #C4B5FD;"
    " border-radius: 8px; padding: 4px 10px; font-weight: bold; min-width: 0px; }"
    "QFrame#entryChip { border-radius: 14px; }"
    "QFrame#counter { background: #FFFFFF; border-radius: 10px; }"
    "QLabel#totalBadge { background: #7C3AED; color: white; border-radius: 10px; padding: 4px 10px;"
    " font-weight: bold; }"
    "QPushButton#save { background: #16A34A; color: white; border: none; border-radius: 8px;"
    " padding: 9px 22px; font-weight: bold; }"
    "QPushButton#save:disabled { background: #86EFAC; }"
    "QLabel#saveError { color: #DC2626; font-weight: bold; }");

// Gives a colour in the form a Qt style sheet reads, with alpha from 0 to 255. kOrange with alpha
// 20 becomes "rgba(234, 88, 12, 20)", about 8 % opaque, which tints a card without hiding its
// text.
QString tinted(const QColor &color, int alpha)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alpha);
}

// The name picks the rules in kStyle, and being checkable is what lets their :checked variants
// apply. The button has no parent yet; the caller places it in a layout.
QPushButton *chipButton(const QString &text, const char *name)
{
    auto *button = new QPushButton(text);
    button->setObjectName(QString::fromLatin1(name));
    button->setCheckable(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The notifier is a child of the dialog and is created before any widget, because the build
// methods already ask it for texts, the school level and the flow range.
GymRoutineEvalScreen::GymRoutineEvalScreen(GymRoutineRequest request, GymRoutineSaved onSaved,
                                           GymRoutineServices services, QWidget *parent)
    : QDialog(parent)
    , m_notifier(new GymRoutineEvalNotifier(std::move(request), services, this))
    , m_onSaved(std::move(onSaved))
{
    setModal(true);
    setWindowTitle(m_notifier->title());
    // The largest size equals the opening size, so the sheet can only get narrower. The counters
    // and the footer rearrange themselves for that case.
    setMaximumSize(820, 760);
    resize(820, 760);
    setStyleSheet(kStyle);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(buildHeader());
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 6, 0);
    bodyLayout->setSpacing(10);
    // Read once, here. The notifier must have filled the notices by the end of its own
    // constructor, as render does not refresh this box.
    if (const QStringList &notices = m_notifier->state().readNotices; !notices.isEmpty()) {
        // Said before anything is changed: a save writes these values as they are read here.
        auto *read = new QLabel(QStringLiteral("⚠️ ") + notices.join(QStringLiteral("\n⚠️ ")));
        read->setObjectName(QStringLiteral("readNotices"));
        // Without this QLabel guesses the format, and a stored value that looks like markup would
        // be rendered instead of shown as it was read.
        read->setTextFormat(Qt::PlainText);
        read->setWordWrap(true);
        read->setStyleSheet(QStringLiteral("background: #FFF7ED; color: #9A3412; border: 1px solid #FDBA74; "
                                           "border-radius: 8px; padding: 8px;"));
        read->setAccessibleName(notices.join(u' '));
        bodyLayout->addWidget(read);
    }
    // The four sections must be built in this order: each adds its points label to m_points, and
    // render takes the position there as the section number.
    bodyLayout->addWidget(buildDifficulty());
    bodyLayout->addWidget(buildFamilies());
    bodyLayout->addWidget(buildFlowOrSeries());
    bodyLayout->addWidget(buildExecution());
    bodyLayout->addStretch(1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
    layout->addWidget(buildFooter());

    // The counters and the footer follow their own widths.
    m_executionSection->installEventFilter(this);
    m_footer->installEventFilter(this);
    // Connected only after the last build call, since render uses widgets from the sections and
    // the footer without checking most of them.
    connect(m_notifier, &GymRoutineEvalNotifier::changed, this, &GymRoutineEvalScreen::render);
    // Building leaves the widgets at their defaults; this first pass brings in an existing
    // routine's values.
    render();
    // Started last, so that a changed signal raised by the load finds the widgets built and the
    // connection in place. The returned future is not needed here.
    m_notifier->loadCycleMode();
}

// Title and subtitle are read from the notifier once and not touched by render, so they show what
// held when the sheet was opened.
QWidget *GymRoutineEvalScreen::buildHeader()
{
    auto *header = new QWidget;
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(4, 4, 4, 4);
    auto *icon = new QLabel;
    icon->setPixmap(app::iconPixmap(app::AppIcon::gymnastics, kPurple, 32, devicePixelRatioF()));
    row->addWidget(icon);
    auto *texts = new QVBoxLayout;
    m_title = new QLabel(m_notifier->title());
    m_title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold; color: #0F172A;"));
    m_subtitle = new QLabel(m_notifier->subtitle());
    m_subtitle->setObjectName(QStringLiteral("hint"));
    texts->addWidget(m_title);
    texts->addWidget(m_subtitle);
    row->addLayout(texts, 1);
    m_close = new QToolButton;
    m_close->setIcon(app::appIcon(app::AppIcon::close, QColor(0x47, 0x55, 0x69)));
    m_close->setAutoRaise(true);
    m_close->setAccessibleName(QStringLiteral("Fermer"));
    // Closing goes through reject, so the saved callback is not called and entries that were not
    // saved are dropped with the dialog.
    connect(m_close, &QToolButton::clicked, this, &QDialog::reject);
    row->addWidget(m_close);
    return header;
}

// Makes the common frame of a section and hands its layout back through body, for the caller to
// add rows below the title. The points label is registered in m_points as a side effect, so each
// call claims the next section number: the first call gets section 1. The optional besideTitle
// widget sits right after the title, while the points stay at the right edge.
QFrame *GymRoutineEvalScreen::buildSection(const QString &title, const QColor &color, QLabel *points,
                                           QBoxLayout **body, QWidget *besideTitle)
{
    auto *section = new QFrame;
    section->setObjectName(QStringLiteral("routineSection"));
    auto *layout = new QVBoxLayout(section);
    layout->setContentsMargins(14, 12, 14, 12);
    auto *titleRow = new QHBoxLayout;
    auto *label = new QLabel(title);
    label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 14px; color: %1;").arg(color.name()));
    titleRow->addWidget(label);
    if (besideTitle)
        titleRow->addWidget(besideTitle);
    titleRow->addStretch(1);
    points->setObjectName(QStringLiteral("sectionPoints"));
    titleRow->addWidget(points);
    layout->addLayout(titleRow);
    m_points.append(points);
    *body = layout;
    return section;
}

// Lays out the class buttons, the catalogue button and an empty box for the entry chips. The chips
// themselves come from renderChips, so a click here only changes the notifier, and the new chip
// appears through changed.
QWidget *GymRoutineEvalScreen::buildDifficulty()
{
    QBoxLayout *body = nullptr;
    QFrame *section = buildSection(QStringLiteral("1. DIFFICULTÉ"), kPurple, new QLabel, &body);
    m_required = new QLabel(m_notifier->requiredLine());
    m_required->setObjectName(QStringLiteral("hint"));
    body->addWidget(m_required);

    auto *adders = new QWidget;
    auto *row = new app::FlowLayout(adders, 6);
    auto *add = new QLabel(QStringLiteral("Ajouter :"));
    add->setStyleSheet(QStringLiteral("font-weight: bold; color: #334155;"));
    row->addWidget(add);
    for (const GymDifficulty d : kGymDifficulties) {
        auto *button = new QPushButton(QStringLiteral("+ ") + gymDifficultyLetter(d));
        const QColor color = gymDifficultyColor(d);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none;"
                                             " border-radius: 8px; padding: 5px 12px; font-weight: bold;"
                                             " min-width: 0px; }")
                                  .arg(color.name()));
        button->setAccessibleName(QStringLiteral("Ajouter un élément de classe ") + gymDifficultyLetter(d));
        button->setCursor(Qt::PointingHandCursor);
        // The class is captured by value because the loop variable is gone by the time the button
        // is clicked.
        connect(button, &QPushButton::clicked, this, [this, d] { m_notifier->addClass(d); });
        row->addWidget(button);
        m_classButtons.append(button);
    }
    m_catalogue = new QPushButton(QStringLiteral("Catalogue (Multi)"));
    m_catalogue->setObjectName(QStringLiteral("catalogue"));
    m_catalogue->setIcon(app::appIcon(app::AppIcon::search, QColor(0x5B, 0x21, 0xB6)));
    m_catalogue->setCursor(Qt::PointingHandCursor);
    connect(m_catalogue, &QPushButton::clicked, this, [this] { openCatalogue(); });
    row->addWidget(m_catalogue);
    body->addWidget(adders);

    // The box gets its layout here although it is still empty, because renderChips reaches it
    // through m_chipBox->layout() without a check.
    m_chipBox = new QWidget;
    new app::FlowLayout(m_chipBox, 6);
    body->addWidget(m_chipBox);
    // Shown in place of the chip box while there are no entries; renderChips switches between the
    // two.
    m_emptyHint =
        new QLabel(QStringLiteral("Aucun élément saisi. Cliquez sur [+ A], [+ B]... ou sur Catalogue "
                                  "pour enregistrer l'enchaînement."));
    m_emptyHint->setObjectName(QStringLiteral("hint"));
    m_emptyHint->setWordWrap(true);
    body->addWidget(m_emptyHint);
    return section;
}

// Chip i stands for chipFamilies()[i]. render and familyChip look chips up by that position, so
// the chips have to be added in the list's order and without gaps.
QWidget *GymRoutineEvalScreen::buildFamilies()
{
    QBoxLayout *body = nullptr;
    QFrame *section = buildSection(QStringLiteral("2. EXIGENCES SPÉCIFIQUES"), kBlue, new QLabel, &body);
    auto *rule = new QLabel(m_notifier->familiesRule());
    rule->setObjectName(QStringLiteral("hint"));
    body->addWidget(rule);
    auto *chips = new QWidget;
    auto *row = new app::FlowLayout(chips, 6);
    for (const GymFamily family : GymRoutineEvalNotifier::chipFamilies()) {
        QPushButton *chip = chipButton(GymRoutineEvalNotifier::familyChipLabel(family), "familyChip");
        // toggled also fires when code calls setChecked, which is why render blocks the chip's
        // signals while it sets the state.
        connect(chip, &QPushButton::toggled, this,
                [this, family](bool on) { m_notifier->setFamily(family, on); });
        row->addWidget(chip);
        m_familyChips.append(chip);
    }
    body->addWidget(chips);
    return section;
}

// Section 3 has two forms and a sheet gets just one, chosen by isLycee when it is built: a
// checkbox for the combined series, or a slider for the flow points. render tests m_series and
// m_flow before using them because the other form's widgets do not exist.
QWidget *GymRoutineEvalScreen::buildFlowOrSeries()
{
    QBoxLayout *body = nullptr;
    if (m_notifier->isLycee()) {
        QFrame *section =
            buildSection(QStringLiteral("3. SÉRIE BONIFIÉE (OP 2007)"), kTeal, new QLabel, &body);
        auto *line = new QLabel(QStringLiteral("Enchaînement fluide de deux éléments sans rupture"));
        line->setObjectName(QStringLiteral("hint"));
        body->addWidget(line);
        m_series = new QCheckBox(QStringLiteral("Série d'éléments combinés validée (+0.40 pt)"));
        m_series->setStyleSheet(QStringLiteral("font-weight: bold; color: #0F172A;"));
        connect(m_series, &QCheckBox::toggled, m_notifier, &GymRoutineEvalNotifier::setSeries);
        body->addWidget(m_series);
        auto *subtitle = new QLabel(QStringLiteral("Bonus accordé pour la liaison directe de 2 difficultés "
                                                   "sans temps d'arrêt"));
        subtitle->setObjectName(QStringLiteral("hint"));
        subtitle->setWordWrap(true);
        subtitle->setContentsMargins(24, 0, 0, 0);
        body->addWidget(subtitle);
        return section;
    }
    QFrame *section = buildSection(QStringLiteral("3. ENCHAÎNEMENT & RYTHME"), kTeal, new QLabel, &body);
    auto *line = new QLabel(QStringLiteral("Continuité, dynamisme et utilisation de l'espace"));
    line->setObjectName(QStringLiteral("hint"));
    body->addWidget(line);
    auto *row = new QHBoxLayout;
    m_flow = new QSlider(Qt::Horizontal);
    // QSlider holds whole numbers only, so it counts steps of 0.25 point. A level worth 2 flow
    // points gives the range 0 to 8. With no steps the slider is disabled, as there is nothing to
    // choose.
    m_flow->setRange(0, m_notifier->flowSteps());
    m_flow->setEnabled(m_notifier->flowSteps() > 0);
    m_flow->setAccessibleName(QStringLiteral("Enchaînement & rythme"));
    // Turns a step back into points: step 6 becomes 1.5. The factor must stay the inverse of the 4
    // used in render.
    connect(m_flow, &QSlider::valueChanged, this, [this](int step) { m_notifier->setFlow(step * 0.25); });
    m_flowValue = new QLabel;
    m_flowValue->setMinimumWidth(44);
    m_flowValue->setStyleSheet(QStringLiteral("font-weight: bold; color: #0D9488;"));
    row->addWidget(m_flow, 1);
    row->addWidget(m_flowValue);
    body->addLayout(row);
    return section;
}

// Builds one fault card and appends it to m_counterCards without placing it in the grid;
// layoutCounters does that. Cards must be made in the order of the GymFault values, because
// faultButton and faultCount use the enum value as an index.
QFrame *GymRoutineEvalScreen::buildCounter(GymFault fault, const QString &label, const QColor &color)
{
    Counter c;
    c.card = new QFrame;
    c.card->setObjectName(QStringLiteral("counter"));
    // The card's own sheet replaces the white background that the dialog's sheet gives to every
    // counter, so each fault keeps its colour.
    c.card->setStyleSheet(QStringLiteral("QFrame#counter { border: 1px solid %1; background: %2; }")
                              .arg(color.name(), tinted(color, 20)));
    auto *layout = new QVBoxLayout(c.card);
    layout->setContentsMargins(4, 6, 4, 6);
    auto *name = new QLabel(label);
    name->setAlignment(Qt::AlignCenter);
    name->setWordWrap(true); // lets a narrow sheet bring the four cards onto two rows
    name->setStyleSheet(QStringLiteral("color: %1; font-weight: bold;").arg(color.name()));
    layout->addWidget(name);
    auto *row = new QHBoxLayout;
    c.minus = new QToolButton;
    c.minus->setText(QStringLiteral("−"));
    c.minus->setAccessibleName(QStringLiteral("Retirer une faute ") + label);
    c.count = new QLabel(QStringLiteral("0"));
    c.count->setAlignment(Qt::AlignCenter);
    c.count->setMinimumWidth(20);
    c.count->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: #0F172A;"));
    c.plus = new QToolButton;
    c.plus->setText(QStringLiteral("+"));
    c.plus->setAccessibleName(QStringLiteral("Ajouter une faute ") + label);
    for (QToolButton *b : {c.minus, c.plus})
        b->setStyleSheet(
            QStringLiteral("QToolButton { background: white; border: 1px solid %1; border-radius: 6px;"
                           " min-width: 22px; min-height: 24px; font-weight: bold; color: %1; }")
                .arg(color.name()));
    // Both buttons send only a step. The lower limit of 0 is kept by the notifier, and the number
    // shown changes when render reads it back.
    connect(c.minus, &QToolButton::clicked, this, [this, fault] { m_notifier->stepFault(fault, -1); });
    connect(c.plus, &QToolButton::clicked, this, [this, fault] { m_notifier->stepFault(fault, 1); });
    row->addWidget(c.minus);
    row->addWidget(c.count, 1);
    row->addWidget(c.plus);
    layout->addLayout(row);
    m_counterCards.append(c);
    return c.card;
}

// Builds both ways of grading execution, the fault counters and the global tiers, side by side.
// render shows one and hides the other according to the mode, so switching does not rebuild
// anything.
QWidget *GymRoutineEvalScreen::buildExecution()
{
    QBoxLayout *body = nullptr;
    // Created before the section because buildSection places it next to the title; its text and
    // colours come from render.
    m_badge = new QLabel;
    QFrame *section = buildSection(QStringLiteral("4. EXÉCUTION"), kOrange, new QLabel, &body, m_badge);
    m_executionSection = section;

    auto *modes = new QWidget;
    auto *modeRow = new app::FlowLayout(modes, 6);
    // The order of the two chips sets their ids: 0 is the analytic mode and 1 the global one. The
    // handler below and render's setCurrent call both count on it.
    m_mode = new app::ChoiceGroup(this);
    for (const QString &text :
         {QStringLiteral("Mode Analytique (Fautes Déductives)"), QStringLiteral("Paliers Globaux")}) {
        QPushButton *chip = chipButton(text, "modeChip");
        m_mode->addButton(chip);
        modeRow->addWidget(chip);
    }
    connect(m_mode, &app::ChoiceGroup::chosen, this, [this](int id) {
        // A negative id names no chip, so the mode is left as it is.
        if (id >= 0)
            m_notifier->setMode(id == 1 ? GymExecutionMode::Global : GymExecutionMode::Analytic);
    });
    body->addWidget(modes);

    m_counters = new QWidget;
    m_counterGrid = new QGridLayout(m_counters);
    m_counterGrid->setContentsMargins(0, 0, 0, 0);
    buildCounter(GymFault::small, QStringLiteral("Petite (-0.1)"), QColor(0xD9, 0x77, 0x06));
    buildCounter(GymFault::medium, QStringLiteral("Moyenne (-0.2)"), QColor(0xF9, 0x73, 0x16));
    buildCounter(GymFault::gross, QStringLiteral("Grossière (-0.3)"), QColor(0xE6, 0x4A, 0x19));
    buildCounter(GymFault::fall, QStringLiteral("Chute (-0.5)"), QColor(0xDC, 0x26, 0x26));
    // The grid is still empty, so this first call places the cards whatever the width; later
    // resize events correct the arrangement.
    layoutCounters();
    body->addWidget(m_counters);

    m_tierBox = new QWidget;
    auto *tierRow = new app::FlowLayout(m_tierBox, 6);
    m_tiers = new app::ChoiceGroup(this);
    for (const GymGlobalExecution tier : kTiers) {
        QPushButton *chip = chipButton(gymGlobalExecutionLabel(tier), "tierChip");
        m_tiers->addButton(chip);
        tierRow->addWidget(chip);
    }
    connect(m_tiers, &app::ChoiceGroup::chosen, this, [this](int id) {
        // The id is used directly as an index into kTiers, hence the check at both ends.
        if (id >= 0 && id < int(std::size(kTiers)))
            m_notifier->setTier(kTiers[id]);
    });
    body->addWidget(m_tierBox);
    return section;
}

// The summary and the save button share m_footerLayout, whose direction layoutFooter can turn. The
// error label lies in the outer layout, so it stays below them across the full width in both
// arrangements.
QWidget *GymRoutineEvalScreen::buildFooter()
{
    m_footer = new QFrame;
    m_footer->setObjectName(QStringLiteral("routineFooter"));
    m_footer->setStyleSheet(
        QStringLiteral("QFrame#routineFooter { background: #FFFFFF; border-top: 1px solid #E2E8F0; }"));
    auto *outer = new QVBoxLayout(m_footer);
    outer->setContentsMargins(10, 8, 10, 8);
    m_footerLayout = new QBoxLayout(QBoxLayout::LeftToRight);
    auto *texts = new QVBoxLayout;
    m_summary = new QLabel;
    m_summary->setWordWrap(true);
    m_summary->setStyleSheet(QStringLiteral("color: #334155;"));
    // Limits the wrapped summary to two lines, plus 2 pixels of slack, so a long one cannot push
    // up the footer and take height from the scrolled sections.
    m_summary->setMaximumHeight(m_summary->fontMetrics().lineSpacing() * 2 + 2);
    texts->addWidget(m_summary);
    auto *totalRow = new QHBoxLayout;
    auto *totalText = new QLabel(QStringLiteral("TOTAL NOTE MOTRICE : "));
    totalText->setStyleSheet(QStringLiteral("font-weight: bold; color: #0F172A;"));
    m_total = new QLabel;
    m_total->setObjectName(QStringLiteral("totalBadge"));
    totalRow->addWidget(totalText);
    totalRow->addWidget(m_total);
    totalRow->addStretch(1);
    texts->addLayout(totalRow);
    m_footerLayout->addLayout(texts, 1);

    auto *saveRow = new QHBoxLayout;
    m_spinner = new app::Spinner(QColor(0x16, 0xA3, 0x4A), 20);
    m_spinner->hide();
    // In a button text a single & marks a keyboard shortcut, so it is doubled to be shown. The
    // accessible name below is taken literally and needs just one.
    m_save = new QPushButton(QStringLiteral("Valider && Enregistrer"));
    m_save->setAccessibleName(QStringLiteral("Valider & Enregistrer"));
    m_save->setObjectName(QStringLiteral("save"));
    m_save->setIcon(app::appIcon(app::AppIcon::checkCircle, Qt::white));
    m_save->setCursor(Qt::PointingHandCursor);
    connect(m_save, &QPushButton::clicked, this, [this] { saveRoutine(); });
    saveRow->addWidget(m_spinner);
    saveRow->addWidget(m_save);
    m_footerLayout->addLayout(saveRow);
    outer->addLayout(m_footerLayout);

    m_error = new QLabel;
    m_error->setObjectName(QStringLiteral("saveError"));
    m_error->setWordWrap(true);
    m_error->hide();
    outer->addWidget(m_error);
    return m_footer;
}

// Places the four cards in one row when the section is at least 480 pixels wide, else two by two.
// The last card, i = 3, goes to row 0, column 3 when wide and to row 1, column 1 when narrow. It
// returns early if the arrangement would stay the same, which spares the grid during a drag,
// except while the grid is empty. Cards are taken out of the grid before they are added again, so
// none keeps its old cell.
void GymRoutineEvalScreen::layoutCounters()
{
    const bool wide = !m_executionSection || m_executionSection->width() >= 480;
    if (m_counterGrid->count() > 0 && wide == m_countersWide)
        return;
    m_countersWide = wide;
    for (const Counter &c : std::as_const(m_counterCards))
        m_counterGrid->removeWidget(c.card);
    for (int i = 0; i < m_counterCards.size(); ++i)
        m_counterGrid->addWidget(m_counterCards.at(i).card, wide ? 0 : i / 2, wide ? i : i % 2);
}

// Below 620 pixels the save button moves under the texts instead of squeezing them.
void GymRoutineEvalScreen::layoutFooter()
{
    if (m_footerLayout)
        m_footerLayout->setDirection(m_footer->width() < 620 ? QBoxLayout::TopToBottom
                                                             : QBoxLayout::LeftToRight);
}

// Watches the execution section and the footer, each of which is rearranged by its own width and
// not the dialog's. The event is passed on in every case, so the widgets still handle their
// resize.
bool GymRoutineEvalScreen::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize) {
        if (watched == m_executionSection)
            layoutCounters();
        else if (watched == m_footer)
            layoutFooter();
    }
    return QDialog::eventFilter(watched, event);
}

// Redraws the entry chips, but only when their texts differ from the last drawn ones. It runs at
// every change, so moving the flow slider or counting a fault leaves the existing chips alone.
void GymRoutineEvalScreen::renderChips()
{
    const GymRoutineEntry &entry = m_notifier->entry();
    QStringList wanted;
    for (int i = 0; i < entry.labels.size(); ++i)
        wanted.append(m_notifier->chipText(i));
    // Set before the early return below: on a new routine both lists are empty and count as equal,
    // yet the hint still has to replace the chip box.
    m_chipBox->setVisible(!wanted.isEmpty());
    m_emptyHint->setVisible(wanted.isEmpty());
    if (wanted == m_drawnChips && m_chips.size() == wanted.size())
        return;
    m_drawnChips = wanted;
    // Later: the remove button being clicked may be one of them.
    for (const Chip &chip : std::as_const(m_chips)) {
        // The old frame lives on until the event loop deletes it, so it is taken out of the layout
        // and hidden now; otherwise it would show next to its replacement.
        m_chipBox->layout()->removeWidget(chip.frame);
        chip.frame->hide();
        chip.frame->deleteLater();
    }
    m_chips.clear();
    for (int i = 0; i < entry.labels.size(); ++i) {
        // labels and classes are parallel lists: entry i must have a value in both, as at() does
        // not allow an index past the end.
        const QColor color = gymDifficultyColor(entry.classes.at(i));
        Chip chip;
        chip.frame = new QFrame;
        chip.frame->setObjectName(QStringLiteral("entryChip"));
        chip.frame->setStyleSheet(QStringLiteral("QFrame#entryChip { background: %1; border: 1px solid %2; }")
                                      .arg(tinted(color, 28), color.name()));
        auto *row = new QHBoxLayout(chip.frame);
        row->setContentsMargins(4, 2, 4, 2);
        row->setSpacing(4);
        row->addWidget(new GymElementPictogram(m_notifier->entryElement(i), 26));
        chip.label = new QLabel(wanted.at(i));
        chip.label->setStyleSheet(
            QStringLiteral("color: %1; font-weight: bold;").arg(color.darker(130).name()));
        row->addWidget(chip.label);
        chip.remove = new QToolButton;
        chip.remove->setIcon(app::appIcon(app::AppIcon::close, color.darker(130)));
        chip.remove->setAutoRaise(true);
        chip.remove->setAccessibleName(QStringLiteral("Retirer ") + wanted.at(i));
        // The index is fixed when the chip is made. That holds because a removal changes the
        // number of texts, which makes this method rebuild the chips with their new indexes.
        connect(chip.remove, &QToolButton::clicked, this, [this, i] { m_notifier->removeEntry(i); });
        row->addWidget(chip.remove);
        m_chipBox->layout()->addWidget(chip.frame);
        m_chips.append(chip);
    }
}

// Copies the whole state into the widgets, in that direction only. Checkboxes, family chips and
// the slider are written with their signals blocked; otherwise setting them would call the
// notifier's setters from inside its own changed signal.
void GymRoutineEvalScreen::render()
{
    const GymRoutineEvalState &s = m_notifier->state();
    const GymRoutineEntry &entry = s.entry;
    for (int section = 1; section <= m_points.size(); ++section)
        m_points.at(section - 1)->setText(m_notifier->sectionPoints(section));
    renderChips();

    const QList<GymFamily> chips = GymRoutineEvalNotifier::chipFamilies();
    for (int i = 0; i < m_familyChips.size(); ++i) {
        const QSignalBlocker block(m_familyChips.at(i));
        m_familyChips.at(i)->setChecked(entry.families.contains(chips.at(i)));
    }
    if (m_series) {
        const QSignalBlocker block(m_series);
        m_series->setChecked(entry.series);
    }
    if (m_flow) {
        const QSignalBlocker block(m_flow);
        // Rounds to the nearest step. A stored flow of 1.3 gives 5.2 and puts the slider at step
        // 5, that is 1.25; as signals are blocked, the entry itself keeps 1.3 until the slider is
        // moved.
        m_flow->setValue(int(std::lround(entry.flow * 4)));
        m_flowValue->setText(m_notifier->flowValueText());
    }

    const bool global = entry.mode == GymExecutionMode::Global;
    m_badge->setText(m_notifier->deductionBadge());
    const QColor badge = global ? QColor(0x16, 0xA3, 0x4A) : QColor(0xDC, 0x26, 0x26);
    m_badge->setStyleSheet(QStringLiteral("background: %1; color: %2; border-radius: 8px; padding: 2px 8px;"
                                          " font-weight: bold;")
                               .arg(tinted(badge, 30), badge.name()));
    m_mode->setCurrent(global ? 1 : 0);
    m_counters->setVisible(!global);
    m_tierBox->setVisible(global);
    // The distance from the start of kTiers is the chip id, so bonne gives 1. A value not found in
    // the table gives 5, which belongs to no chip.
    m_tiers->setCurrent(
        int(std::find(std::begin(kTiers), std::end(kTiers), entry.tier) - std::begin(kTiers)));
    for (int i = 0; i < m_counterCards.size(); ++i)
        m_counterCards.at(i).count->setText(QString::number(m_notifier->faults(kFaults[i])));

    m_summary->setText(m_notifier->summaryLine());
    m_total->setText(m_notifier->totalBadge());
    // Disabled while a save is running, so a second click cannot start another one; the spinner
    // takes the place of the icon meanwhile.
    m_save->setEnabled(!s.isSaving);
    m_save->setIcon(s.isSaving ? QIcon() : app::appIcon(app::AppIcon::checkCircle, Qt::white));
    m_spinner->setVisible(s.isSaving);
    // Writing an empty text when there is no error also clears the message of an earlier failed
    // save.
    m_error->setText(s.saveError.value_or(QString()));
    m_error->setVisible(s.saveError.has_value());
}

// Null when there is no such entry. The pointer is good only until renderChips next rebuilds the
// chips, so it should not be kept across a change.
QLabel *GymRoutineEvalScreen::chipLabel(int index) const
{
    return index >= 0 && index < m_chips.size() ? m_chips.at(index).label : nullptr;
}

QToolButton *GymRoutineEvalScreen::chipRemoveButton(int index) const
{
    return index >= 0 && index < m_chips.size() ? m_chips.at(index).remove : nullptr;
}

// Null for a family that has no chip, since such families can come in only through the catalogue.
QPushButton *GymRoutineEvalScreen::familyChip(GymFamily family) const
{
    const int at = int(GymRoutineEvalNotifier::chipFamilies().indexOf(family));
    return at >= 0 ? m_familyChips.value(at) : nullptr;
}

// Uses the enum value as the position, so small is card 0 and fall is card 3. Unlike the chip
// getters it has no null result: the card must exist.
QToolButton *GymRoutineEvalScreen::faultButton(GymFault fault, bool plus) const
{
    const Counter &c = m_counterCards.at(int(fault));
    return plus ? c.plus : c.minus;
}

QLabel *GymRoutineEvalScreen::faultCount(GymFault fault) const
{
    return m_counterCards.at(int(fault)).count;
}

// While m_picker is set, a further call returns that picker instead of opening a second one over
// it. The picker starts from the current entries, because what it returns replaces them as a
// whole.
GymElementPicker *GymRoutineEvalScreen::openCatalogue()
{
    if (m_picker)
        return m_picker;
    GymElementPicker *picker = GymElementPicker::open(this, m_notifier->pickerSelection());
    m_picker = picker;
    platform::onContext(picker->result(), this).then([this](GymElementPicker::Result picked) {
        // No result leaves the routine untouched. An empty list is a result and does replace the
        // entries, leaving none.
        if (picked)
            m_notifier->takePicked(*picked);
    });
    return picker;
}

// Waits for the notifier's save with this dialog as the context. The returned future finishes
// after the outcome has been handled here.
QFuture<void> GymRoutineEvalScreen::saveRoutine()
{
    return platform::onContext(m_notifier->save(), this)
        .then([this](std::optional<data::GymRoutineEval> saved) {
            // The sheet stays open with its entries, and render shows the reason from saveError,
            // so the teacher can try again.
            if (!saved)
                return;
            // The callback is optional and runs before accept, so the caller has the stored
            // routine by the time the dialog reports that it is finished.
            if (m_onSaved)
                m_onSaved(*saved);
            accept();
        });
}

} // namespace zoz::gymnastics

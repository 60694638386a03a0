/*
 * Lets a teacher form the physical groups of a class, colour, save and export them. The notifier
 * owns the state: a choice in a widget or dialog goes to one of its methods, and its changed
 * signal brings control back to render(), which writes the state into the groups tab. The tab's
 * widgets must therefore be built before the signal is connected, and the signal connected before
 * the first load. Group exports are built at once from the current state, while saving and the
 * analytic reports wait for futures and end in callbacks run for this screen.
 */
#include "live_tests/PhysicalGroupsScreen.h"

#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/CardDecoration.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/ComboChoices.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/Labels.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "domain/live_tests/BibGroups.h"
#include "domain/physical_tests/DecimalText.h"
#include "domain/school/SchoolLevel.h"
#include "export_kit/ExportFileActions.h"
#include "export_kit/ExportResultDialog.h"
#include "live_tests/GroupColorDialog.h"
#include "live_tests/PhysicalGroupsAnalysisTab.h"
#include "live_tests/PhysicalGroupsExports.h"
#include "live_tests/PhysicalGroupsNotifier.h"
#include "live_tests/QualityWeightsDialog.h"
#include "physical_tests/PhysicalTestsPdf.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "platform/text/ArabicText.h"
#include "platform/ui/Launcher.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPromise>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QToolButton>

#include <chrono>

namespace zoz::livetests {

using physicaltests::shortestDecimalText;

namespace {

// Display time of the notices, results and errors; the progress message of exportAnalyticReport()
// sets its own 2 seconds.
constexpr auto kMessage = std::chrono::milliseconds(4000);

// One entry of the criterion box: the label is what the teacher reads, the code is what
// setCriterion() receives and what render() looks up.
struct Criterion
{
    const char *label;
    const char *code;
};
// The first entry doubles as the fallback: render() selects index 0 when the state's code is not
// in this table. The labels hold emoji and accents, so they are read as UTF-8, while the codes
// must stay plain ASCII because they are read as Latin-1.
const Criterion kCriteria[] = {
    {"⭐ Score Global", "COMPOSITE"}, {"💪 Force Musculaire", "FORCE"},  {"🏃 VMA / Endurance", "VMA"},
    {"⚡ Vitesse", "VITESSE"},        {"💥 Puissance", "PUISSANCE"},     {"🧘 Souplesse", "SOUPLESSE"},
    {"📏 Taille", "TAILLE"},          {"⚖️ IMC Corpulence", "IMC"},
};

// The order is part of the logic: a button's position is cast to GroupingMode when chosen, and the
// state's mode is cast back to a position in render(). Moving a label without moving the enum
// value would select another mode.
const char *const kModes[] = {"👥 Homogènes Mixtes", "🚻 Homogènes par Genre", "🐍 Hétérogènes Équilibrés"};

// colour.name() gives the #rrggbb form, so transparency is lost: a half transparent pure red
// yields "#ff0000" and an opaque chip.
QString chipStyle(const QColor &colour)
{
    return QStringLiteral("background:%1; color:white; border-radius:8px; padding:2px 8px; font-size:11px;")
        .arg(colour.name());
}

QLabel *chip(const QString &text, const QString &style, QWidget *parent)
{
    // Plain text is forced because QLabel otherwise guesses the format, and a text that looks like
    // markup would be rendered instead of shown as written.
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    label->setStyleSheet(style);
    return label;
}

QString elided(const QString &text)
{
    return text;
}

} // namespace

// The notifier takes its ports from m_services, not from the parameter, which has been moved from
// by then. Members are initialised in declaration order, so m_services must stay declared before
// m_notifier. The notifier is a child of the screen and is destroyed with it.
PhysicalGroupsScreen::PhysicalGroupsScreen(const app::ShellContext &context, qint64 classroomId,
                                           LiveTestsServices services, QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Groupes & Analyse · "), parent)
    , m_context(context)
    , m_services(std::move(services))
    , m_notifier(new PhysicalGroupsNotifier(classroomId, m_services.mutations, m_services.hub, this))
{
    setAccessibleName(QStringLiteral("Groupes & Analyse"));
    // Filled in here because exportGroupsPdf() dereferences the launcher without testing it.
    if (!m_services.launcher)
        m_services.launcher = &platform::Launcher::instance();
    // Does nothing without a router. A screen that was pushed is popped, which returns to the one
    // below it; otherwise there is nothing to return to, so the class's own page is opened, for
    // example "/classes/12" for class 12.
    setBackAction([this, classroomId] {
        if (!m_context.router)
            return;
        if (m_context.router->top() && m_context.router->top()->pushed)
            m_context.router->pop();
        else
            m_context.router->go(QStringLiteral("/classes/") + QString::number(classroomId));
    });
    // The bar buttons show just a symbol, so the tip also serves as the accessible name; a screen
    // reader would have nothing useful to read otherwise.
    const auto barButton = [this](const QString &text, const QString &tip, auto slot) {
        auto *b = new QToolButton(this);
        b->setText(text);
        b->setToolTip(tip);
        b->setAccessibleName(tip);
        connect(b, &QToolButton::clicked, this, slot);
        addAction(b);
    };
    barButton(QStringLiteral("⚖"), QStringLiteral("Pondération des qualités"),
              [this] { app::openLater(this, [this] { showWeightsDialog(); }); });
    barButton(QStringLiteral("⤓"), QStringLiteral("Exporter"), [this] { showExportDialog(); });
    barButton(QStringLiteral("💾"), QStringLiteral("Enregistrer pour la classe"), [this] { saveGroups(); });

    m_tabs = new QTabWidget;
    m_tabs->setAccessibleName(QStringLiteral("Onglets"));
    m_tabs->addTab(buildGroupsTab(), QStringLiteral("Groupes Physiologiques"));
    m_analysis = new PhysicalGroupsAnalysisTab(m_notifier);
    m_tabs->addTab(m_analysis, QStringLiteral("Visualisation & Radar"));
    // Page 0 of the stack is the loading view and page 1 the tabs; render() relies on these two
    // indexes.
    m_stack = app::loadingStack(m_tabs);
    setBody(m_stack);

    // Connected once the tabs and the stack exist, since render() uses their pointers without
    // testing them, and ahead of loadData() so that no change is missed.
    connect(m_notifier, &PhysicalGroupsNotifier::changed, this, &PhysicalGroupsScreen::render);
    connect(m_notifier, &PhysicalGroupsNotifier::notice, this, [this](const QString &text) {
        app::SnackBar::show(this, text, {.duration = kMessage, .background = app::colors::warning});
    });
    // The state starts with loading set, so this first pass shows the loading page, with a title
    // that still lacks the class name.
    render();
    // The returned future is dropped on purpose: the outcome reaches the screen through changed
    // and notice.
    m_notifier->loadData();
}

// Creates the widgets once and leaves them without values: the count box, the selected mode and
// criterion, and the cards are filled by render() from the state.
QWidget *PhysicalGroupsScreen::buildGroupsTab()
{
    const app::ScrollPage page = app::scrollPage(900);
    QWidget *column = page.column;

    auto *top = new QFrame(column);
    app::cardDecoration(top);
    auto *topLayout = new QVBoxLayout(top);
    auto *modeLabel = new QLabel(QStringLiteral("Type de groupement"), top);
    topLayout->addWidget(modeLabel);
    auto *modeRow = new QHBoxLayout;
    m_mode = new app::ChoiceGroup(this);
    for (const char *mode : kModes) {
        auto *b = new QPushButton(QString::fromUtf8(mode), top);
        b->setAccessibleName(QString::fromUtf8(mode));
        m_mode->addButton(b);
        modeRow->addWidget(b);
    }
    // render() also sets the current button, and m_rendering keeps that from being taken for a
    // choice by the teacher and sent back to the notifier. A negative id stands for no button and
    // must not be cast to a mode.
    connect(m_mode, &app::ChoiceGroup::chosen, this, [this](int id) {
        if (id >= 0 && !m_rendering)
            m_notifier->setMode(GroupingMode(id));
    });
    topLayout->addLayout(modeRow);

    auto *criterionLabel = new QLabel(QStringLiteral("Critère majeur"), top);
    m_criterion = new QComboBox(top);
    for (const Criterion &c : kCriteria)
        m_criterion->addItem(QString::fromUtf8(c.label), QString::fromLatin1(c.code));
    app::makeComboAccessible(m_criterion, criterionLabel);
    // activated is emitted when the user picks an entry, not when code sets the index, so render()
    // can move the selection without calling setCriterion() again. currentIndexChanged would not
    // make that difference.
    connect(m_criterion, &QComboBox::activated, this,
            [this](int index) { m_notifier->setCriterion(m_criterion->itemData(index).toString()); });
    topLayout->addWidget(criterionLabel);
    topLayout->addWidget(m_criterion);

    auto *second = new QHBoxLayout;
    auto *countLabel = new QLabel(QStringLiteral("Groupes : "), top);
    m_count = new QComboBox(top);
    app::makeComboAccessible(m_count, countLabel);
    // The number is read from the item's data before setGroupCount() runs, because a change of
    // state leads to renderCount(), which empties this very box.
    connect(m_count, &QComboBox::activated, this,
            [this](int index) { m_notifier->setGroupCount(m_count->itemData(index).toInt()); });
    auto *weights = new QPushButton(QStringLiteral("Pondérations"), top);
    connect(weights, &QPushButton::clicked, this,
            [this] { app::openLater(this, [this] { showWeightsDialog(); }); });
    auto *save = new QPushButton(QStringLiteral("Enregistrer"), top);
    connect(save, &QPushButton::clicked, this, [this] { saveGroups(); });
    second->addWidget(countLabel);
    second->addWidget(m_count);
    second->addStretch();
    second->addWidget(weights);
    second->addWidget(save);
    topLayout->addLayout(second);
    page.layout->addWidget(top);

    m_empty = app::plainLabel(QStringLiteral("Aucun groupe généré. Ajustez vos paramètres."),
                              QStringLiteral("color:#33404D; padding:24px;"), column);
    m_empty->setAlignment(Qt::AlignCenter);
    page.layout->addWidget(m_empty);
    // Holds the group cards alone, so that render() can clear it without touching the settings
    // card or the empty message above it.
    m_cardList = new QVBoxLayout;
    m_cardList->setSpacing(12);
    page.layout->addLayout(m_cardList);
    // Takes up the spare height, which keeps a few cards at the top instead of spreading them over
    // the page.
    page.layout->addStretch();
    return page.scroll;
}

// Refills the box from scratch at each render, because the offer itself depends on the state. With
// a group count of 10 the entries become 2 to 8 and then 10, and index 7 is selected.
void PhysicalGroupsScreen::renderCount()
{
    const PhysicalGroupsState &s = m_notifier->state();
    m_count->clear();
    QList<int> counts = {2, 3, 4, 5, 6, 7, 8};
    // A restored count outside the offer is added so that the box shows it.
    if (!counts.contains(s.groupCount))
        counts.append(s.groupCount);
    // The extra count was appended at the end; sorting puts it in its place, so a count of 1 comes
    // before 2.
    std::sort(counts.begin(), counts.end());
    for (int c : counts)
        m_count->addItem(QString::number(c), c);
    // The lookup finds an entry in each case, since a count missing from the offer has just been
    // added.
    m_count->setCurrentIndex(m_count->findData(s.groupCount));
}

// Brings the groups tab in line with the state, whatever changed. The cards are thrown out and
// rebuilt rather than updated, so a card pointer must not be kept across a change. The state is
// held by reference here, so nothing in this method may call a setter of the notifier.
void PhysicalGroupsScreen::render()
{
    const PhysicalGroupsState &s = m_notifier->state();
    // Stays set until the last line. An early return added in between would leave it on, and the
    // mode buttons would then be ignored.
    m_rendering = true;
    setTitle(QStringLiteral("Groupes & Analyse · ") + s.className);
    m_stack->setCurrentIndex(s.loading ? 0 : 1);
    m_mode->setCurrent(int(s.mode));
    // findData() returns -1 for an unknown code, which would leave the box blank; the maximum
    // turns it into 0, the global score.
    m_criterion->setCurrentIndex(std::max(0, m_criterion->findData(s.criterion)));
    renderCount();
    app::clearLayout(m_cardList);
    // The old cards have just been taken out of the layout, so their pointers have to go as well
    // before new ones are appended.
    m_cards.clear();
    for (int j = 0; j < s.groups.size(); ++j) {
        QWidget *card = groupCard(j);
        m_cards.append(card);
        m_cardList->addWidget(card);
    }
    m_empty->setVisible(s.groups.isEmpty());
    m_rendering = false;
}

// Builds the card of one group, without a parent until render() puts it in the list. The position
// must be a valid index of the state's groups. It is also the key under which a custom colour is
// kept, so the colour belongs to the place in the list and not to the group's members.
QWidget *PhysicalGroupsScreen::groupCard(int position)
{
    const PhysicalGroup &g = m_notifier->state().groups.at(position);
    const QColor colour = QColor::fromRgba(g.colour);
    auto *card = new QFrame;
    // The style sheet selects the card by this name. Without the selector the border and
    // background would pass down to the header, labels and lines inside.
    card->setObjectName(QStringLiteral("groupCard"));
    card->setStyleSheet(
        QStringLiteral("#groupCard { background:white; border:2px solid %1; border-radius:12px; }")
            .arg(colour.name()));
    card->setAccessibleName(g.name);
    auto *layout = new QVBoxLayout(card);
    layout->setContentsMargins(0, 0, 0, 8);
    layout->setSpacing(0);

    // The header's upper corners use a radius of 10: the card's 12 less its 2 pixel border, so the
    // coloured band follows the inner edge.
    auto *header = new QFrame(card);
    header->setStyleSheet(
        QStringLiteral("background:%1; border-top-left-radius:10px; border-top-right-radius:10px;")
            .arg(colour.name()));
    auto *headerLayout = new QHBoxLayout(header);
    auto *palette = new QToolButton(header);
    palette->setText(QStringLiteral("🎨"));
    palette->setAccessibleName(QStringLiteral("Couleur de ") + g.name);
    palette->setToolTip(palette->accessibleName());
    palette->setStyleSheet(
        QStringLiteral("background:white; border-radius:14px; min-width:28px; min-height:28px;"));
    // Copied because the lambdas run after this method has returned, when the group list that g
    // refers to may have been replaced.
    const QString name = g.name;
    connect(palette, &QToolButton::clicked, this, [this, position, name] {
        app::openLater(this, [this, position, name] { showColorPicker(position, name); });
    });
    headerLayout->addWidget(palette);
    auto *title = new QLabel(g.name.toUpper(), header);
    title->setTextFormat(Qt::PlainText);
    title->setStyleSheet(QStringLiteral("color:white; font-weight:bold; font-size:14px;"));
    headerLayout->addWidget(title, 1);
    const QString chipOnBand = QStringLiteral("background:rgba(255,255,255,0.25); color:white; "
                                              "border-radius:8px; padding:2px 8px; font-size:11px;");
    // An average of 0 means there is nothing to show, so the chip is left out rather than reading
    // "VMA: 0 km/h".
    if (g.averageVma() > 0)
        headerLayout->addWidget(
            chip(QStringLiteral("VMA: ") + shortestDecimalText(g.averageVma()) + QStringLiteral(" km/h"),
                 chipOnBand, header));
    // Total first, then boys and girls: 25 members with 13 boys and 12 girls give "25 él.
    // (13G/12F)".
    headerLayout->addWidget(chip(QString::number(g.members.size()) + QStringLiteral(" él. (") +
                                     QString::number(g.boysCount()) + QStringLiteral("G/") +
                                     QString::number(g.girlsCount()) + QStringLiteral("F)"),
                                 chipOnBand, header));
    layout->addWidget(header);

    for (int i = 0; i < g.members.size(); ++i) {
        const PhysicalProfile &m = g.members.at(i);
        auto *row = new QWidget(card);
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(12, 4, 12, 4);
        // The test has two outcomes: a gender that isGirl() does not accept gets the boy's icon.
        const bool girl = data::isGirl(m.student.gender);
        QString text = QString::number(i + 1) + QStringLiteral(". ") +
                       (girl ? QStringLiteral("👧 ") : QStringLiteral("👦 ")) + elided(m.student.name);
        // The number first, at the row's left edge, an Arabic name after it in its own direction.
        auto *nameLabel = new QLabel(platform::leftToRightLine(text), row);
        nameLabel->setTextFormat(Qt::PlainText);
        nameLabel->setAlignment(Qt::AlignLeft | Qt::AlignAbsolute | Qt::AlignVCenter);
        rowLayout->addWidget(nameLabel, 1);
        // The VMA is optional in a profile, and a student without one gets no chip for it; the
        // score chip is added in both cases.
        if (m.vma)
            rowLayout->addWidget(chip(shortestDecimalText(*m.vma) + QStringLiteral(" km/h"),
                                      chipStyle(app::colors::primary), row));
        rowLayout->addWidget(chip(QStringLiteral("Score: ") + shortestDecimalText(m.compositeScore),
                                  chipStyle(app::colors::accent), row));
        // The line goes in before each row except the first, so 5 members are parted by 4 lines
        // and none hangs at the end of the card.
        if (i > 0) {
            auto *line = new QFrame(card);
            line->setFrameShape(QFrame::HLine);
            line->setStyleSheet(QStringLiteral("color:#E5E7EB;"));
            layout->addWidget(line);
        }
        layout->addWidget(row);
    }
    return card;
}

// Opens the dialog and returns at once; the choice arrives later through colourChosen. The dialog
// starts from the colour now in force, custom or from the palette. It deletes itself on closing,
// so the returned pointer is good just while it is open.
GroupColorDialog *PhysicalGroupsScreen::showColorPicker(int position, const QString &groupName)
{
    auto *dialog = new GroupColorDialog(groupName, m_notifier->colourOfPosition(position), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &GroupColorDialog::colourChosen, this,
            [this, position](quint32 colour) { m_notifier->setCustomColor(position, colour); });
    dialog->open();
    return dialog;
}

// Works like the colour dialog, with the same limit on the returned pointer. The dialog starts
// from the state's weights, and closing it without the applied signal leaves them as they are.
QualityWeightsDialog *PhysicalGroupsScreen::showWeightsDialog()
{
    auto *dialog = new QualityWeightsDialog(m_notifier->state().weights, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(
        dialog, &QualityWeightsDialog::applied, this,
        [this](const QList<physicaltests::QualityWeight> &weights) { m_notifier->applyWeights(weights); });
    dialog->open();
    return dialog;
}

// Returns nullptr after a warning when there are no groups. This check covers the four entries, so
// the analytic reports cannot be reached from here without groups either, although they load their
// own data.
app::BottomSheet *PhysicalGroupsScreen::showExportDialog()
{
    const PhysicalGroupsState &s = m_notifier->state();
    if (s.groups.isEmpty()) {
        app::SnackBar::show(this, QStringLiteral("⚠️ Aucun groupe constitué à exporter."),
                            {.duration = kMessage, .background = app::colors::accent});
        return nullptr;
    }
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(app::BottomSheet::grabHandle(content), 0, Qt::AlignHCenter);
    layout->addLayout(
        app::BottomSheet::titleRow(QStringLiteral("Exporter les groupes de ") + s.className, content));
    layout->addWidget(app::plainLabel(
        QStringLiteral("Feuilles de groupes prêtes avec en-têtes colorés, VMA moyennes et détails :"),
        QStringLiteral("color:#33404D;"), content));
    // The action is a pointer to a member function without parameters, so each export offered here
    // needs that exact signature.
    struct Entry
    {
        QString title;
        QString subtitle;
        QFuture<exportkit::ExportResult> (PhysicalGroupsScreen::*action)();
    };
    const Entry entries[] = {
        {QStringLiteral("Rapport Analytique Détaillé (PDF A4)"),
         QStringLiteral("Volet 1 & 2 complets : statistiques par test (G/F), groupes VMA et détection ASS"),
         &PhysicalGroupsScreen::exportClassReport},
        {QStringLiteral("Rapport Analytique Global Multi-Classes (PDF)"),
         QStringLiteral("Synthèse multi-classes avec graphiques comparatifs inter-classes et profils VMA"),
         &PhysicalGroupsScreen::exportAllClassesReport},
        {QStringLiteral("Exporter les Groupes en PDF"),
         QStringLiteral("Rapport paginé officiel avec en-têtes colorés et VMA de chaque groupe"),
         &PhysicalGroupsScreen::exportGroupsPdf},
        {QStringLiteral("Exporter les Groupes en Excel (.xlsx)"),
         QStringLiteral("Tableau Excel structuré avec noms, VMA moyennes, IMC et notes"),
         &PhysicalGroupsScreen::exportGroupsExcel},
    };
    // Opened before the buttons are made because each of them needs the sheet's pointer in order
    // to close it.
    app::BottomSheet *sheet =
        app::BottomSheet::open(this, content, {.accessibleName = QStringLiteral("Exporter")});
    for (const Entry &e : entries) {
        auto *button = new QPushButton(e.title + u'\n' + e.subtitle, content);
        button->setAccessibleName(e.title);
        button->setAccessibleDescription(e.subtitle);
        button->setStyleSheet(QStringLiteral("text-align:left; padding:10px;"));
        // Copied out of the entry, since the array is local and gone by the time a button is
        // clicked.
        const auto action = e.action;
        // Turns null if the sheet is destroyed first, so the click handler never closes a dangling
        // pointer.
        QPointer<app::BottomSheet> guard(sheet);
        // The sheet is closed before the export starts, so that the messages and result dialogs of
        // the export are not opened behind it.
        connect(button, &QPushButton::clicked, this, [this, guard, action] {
            if (guard)
                guard->close();
            (this->*action)();
        });
        layout->addWidget(button);
    }
    return sheet;
}

// Runs three steps in turn: ask whether other saved groups would be replaced, ask for
// confirmation, then write. The future gives true when the groups were stored, and false when
// there are none, when the teacher declines or when a step fails.
QFuture<bool> PhysicalGroupsScreen::saveGroups()
{
    if (m_notifier->state().groups.isEmpty())
        return platform::readyFuture(false);
    // Shared because QPromise cannot be copied while several callbacks need it. Each path must
    // call finish once, or whoever waits on the future would never get an answer.
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    const auto finish = [promise](bool saved) {
        promise->addResult(saved);
        promise->finish();
    };
    // The question names the screen whose saved groups these replace, when another one saved them.
    const QFuture<bool> answer =
        platform::onContext(m_notifier->replaceQuestion(), this)
            .then([this](QFuture<std::optional<QString>> done) {
                std::optional<QString> replaced;
                // result() rethrows an error of the lookup. It is swallowed because the warning is
                // an extra: the confirmation is then asked without it, and saving stays possible.
                try {
                    replaced = done.result();
                } catch (const std::exception &) {
                }
                // The text is composed here, after the lookup, so it describes the groups as they
                // are when the question appears.
                QString text = m_notifier->saveQuestion();
                if (replaced)
                    text += QStringLiteral("\n\n") + *replaced;
                return app::ConfirmDialog::ask(
                    this, {.title = QStringLiteral("Enregistrer les groupes 💾"),
                           .message = text,
                           .confirmLabel = QStringLiteral("Confirmer l'enregistrement")});
            });
    platform::whenDone(
        answer, this,
        [this, finish](bool yes) {
            if (!yes) {
                finish(false);
                return;
            }
            platform::whenDone(
                m_notifier->saveGroups(), this,
                [this, finish](const PhysicalGroupsNotifier::SaveOutcome &outcome) {
                    // The count in the message comes from the outcome of the save, not from the
                    // groups on screen.
                    if (outcome.saved)
                        app::SnackBar::show(
                            this,
                            QStringLiteral("✅ Groupes enregistrés avec succès pour ") +
                                QString::number(outcome.members) +
                                QStringLiteral(" élèves et synchronisés avec \"Gérer la classe\" !"),
                            {.duration = kMessage, .background = app::colors::success});
                    else
                        app::SnackBar::show(this,
                                            QStringLiteral("Erreur lors de l'enregistrement des groupes."),
                                            {.duration = kMessage, .background = app::colors::error});
                    finish(outcome.saved);
                },
                [finish](std::exception_ptr) { finish(false); });
        },
        [finish](std::exception_ptr) { finish(false); });
    return promise->future();
}

// Writes the same sentence to the log and to the screen. The prefix carries its own closing
// separator, as in "Erreur export PDF : ", because the two parts are joined as they are.
void PhysicalGroupsScreen::exportFailed(const QString &prefix, const QString &detail)
{
    platform::Log::line(prefix + detail);
    app::SnackBar::show(this, prefix + detail, {.duration = kMessage, .background = app::colors::error});
}

// The workbook is built before the method returns, so the future handed back is already finished.
// On failure it still carries the result with its error, not an exception.
QFuture<exportkit::ExportResult> PhysicalGroupsScreen::exportGroupsExcel()
{
    const PhysicalGroupsState &s = m_notifier->state();
    const exportkit::ExportResult result =
        buildPhysicalGroupsWorkbook(s.className, s.groups, platform::Clock::today());
    if (!result)
        exportFailed(QStringLiteral("Erreur export Excel : "), result.error);
    else
        exportkit::ExportResultDialog::show(
            this, result.path,
            QStringLiteral("Les groupes de niveau ont été exportés au format Excel (.xlsx) pour ") +
                s.className + u'.',
            QStringLiteral("Groupes Physiologiques Exportés"));
    return platform::readyFuture(result);
}

QFuture<exportkit::ExportResult> PhysicalGroupsScreen::exportGroupsPdf()
{
    const PhysicalGroupsState &s = m_notifier->state();
    const exportkit::ExportResult result =
        buildPhysicalGroupsPdf(s.className, s.groups, platform::Clock::today());
    // Leaves early so that sharing is not attempted without a file.
    if (!result) {
        exportFailed(QStringLiteral("Erreur export PDF : "), result.error);
        return platform::readyFuture(result);
    }
    app::SnackBar::show(this, QStringLiteral("✅ Fichier PDF généré : ") + result.path,
                        {.duration = kMessage, .background = app::colors::success});
    // Written first, then offered: a cancelled share leaves the file in place.
    exportkit::shareExportedFile(*m_services.launcher, result.path);
    return platform::readyFuture(result);
}

// This method and the next exist to give exportAnalyticReport() the parameterless form that the
// export sheet's entries require.
QFuture<exportkit::ExportResult> PhysicalGroupsScreen::exportClassReport()
{
    return exportAnalyticReport(false);
}

QFuture<exportkit::ExportResult> PhysicalGroupsScreen::exportAllClassesReport()
{
    return exportAnalyticReport(true);
}

// Loads the rows asynchronously, then builds the PDF in the callback. For all classes no class id
// is passed, which the notifier takes as every class; otherwise the notifier's own class is used.
// The future ends with a result in both outcomes, so callers test the result instead of catching.
QFuture<exportkit::ExportResult> PhysicalGroupsScreen::exportAnalyticReport(bool allClasses)
{
    const QString prefix = QStringLiteral("Erreur export rapport tests physiques : ");
    // Shown before the load starts, since the result comes later and the screen would otherwise
    // give no sign of the work under way.
    app::SnackBar::show(
        this,
        allClasses ? QStringLiteral("Génération du rapport analytique multi-classes en cours...")
                   : QStringLiteral("Génération du rapport analytique des tests physiques en cours..."),
        {.duration = std::chrono::milliseconds(2000)});
    // Copied, not referenced: the callback runs later, and the report's closing message must name
    // the class as it was when the export was asked for.
    const QString className = m_notifier->state().className;
    const QString label = allClasses ? QStringLiteral("Toutes les classes") : className;
    auto promise = std::make_shared<QPromise<exportkit::ExportResult>>();
    promise->start();
    const auto finish = [promise](const exportkit::ExportResult &result) {
        promise->addResult(result);
        promise->finish();
    };
    platform::whenDone(
        m_notifier->loadAnalyticReport(allClasses ? std::nullopt : std::optional(m_notifier->classroomId()),
                                       label),
        this,
        [this, allClasses, prefix, className, finish](const physicaltests::AnalyticReportInput &input) {
            // Loading can succeed and building still fail, so this result is tested on its own;
            // its error text completes the prefix.
            const exportkit::ExportResult result = physicaltests::PhysicalTestsPdf::buildAnalyticReport(
                input.source, input.header, platform::Clock::today());
            if (!result)
                exportFailed(prefix, result.error);
            else if (allClasses)
                exportkit::ExportResultDialog::show(
                    this, result.path,
                    QStringLiteral(
                        "Bilan global A4 Portrait des tests physiques pour l'ensemble des classes."),
                    QStringLiteral("Rapport Analytique Multi-Classes Exporté"));
            else
                exportkit::ExportResultDialog::show(
                    this, result.path,
                    QStringLiteral("Bilan complet A4 Portrait des tests physiques pour ") + className +
                        QStringLiteral(" (Volet 1 & 2)."),
                    QStringLiteral("Rapport Analytique Tests Physiques Exporté"));
            finish(result);
        },
        [this, prefix, finish](std::exception_ptr error) {
            // The technical cause goes to the log alone, while the teacher reads a short general
            // sentence.
            platform::Log::line(QStringLiteral("Physical groups report failed: ") +
                                platform::errorText(error));
            exportFailed(prefix, QStringLiteral("lecture des résultats impossible."));
            // Turns the exception into an ordinary failed result with the sentence already shown.
            finish(exportkit::ExportResult::failure(QStringLiteral("lecture des résultats impossible.")));
        });
    return promise->future();
}

} // namespace zoz::livetests

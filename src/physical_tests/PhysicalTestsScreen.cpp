/*
 * Shows a class's physical tests as one card per student and lets the teacher enter results, pick
 * tests, start live tests, import and export. The controller holds the data: dialogs and actions
 * call it, it emits changed, and render() rebuilds the page from its state, so widgets are never
 * the source of a value. Work that returns a future is continued through platform helpers tied to
 * this screen. Optional features depend on m_services, and their buttons exist only when the
 * matching service is present. The gender filter is the screen's own and affects the cards alone,
 * not the exports.
 */
#include "physical_tests/PhysicalTestsScreen.h"

#include "app/widgets/Labels.h"
#include "app/tour/Showcase.h"
#include "app/tour/TourTarget.h"
#include "app/router/AppRouter.h"
#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/FlowLayout.h"
#include "app/widgets/LoadErrorView.h"
#include "app/widgets/OpenLater.h"
#include "app/widgets/ScreenPages.h"
#include "app/widgets/SnackBar.h"
#include "domain/physical_tests/DefaultBattery.h"
#include "domain/physical_tests/EntryText.h"
#include "domain/physical_tests/PhysicalProfileCalculator.h"
#include "domain/physical_tests/TestPickerRules.h"
#include "domain/school/SchoolLevel.h"
#include "export_kit/ExportResultDialog.h"
#include "physical_tests/EntryDialog.h"
#include "physical_tests/PhysicalTestsController.h"
#include "physical_tests/PhysicalTestsPdf.h"
#include "physical_tests/PhysicalTestsWorkbooks.h"
#include "physical_tests/TestPickerDialog.h"
#include "platform/async/Async.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/text/DecimalFormat.h"
#include "platform/text/ArabicText.h"
#include "app/widgets/TwoLineText.h"

#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <chrono>
#include <cmath>
#include <utility>

namespace zoz::physicaltests {

namespace {

// Indexes into m_stack; they must follow the order in which the constructor adds the pages.
enum Page { kLoading = 0, kError = 1, kContent = 2 };
constexpr int kChipsPerRow = 5;
// The width twoLineText works with when it breaks a test name over two lines, not the real width
// of the chip, which follows the window.
constexpr int kChipTextWidth = 130;

// A BMI of zero or less means unknown and is grey. Each limit belongs to the next band: 24.9 is
// green, 25.0 already orange.
QString bmiColour(double bmi)
{
    if (bmi <= 0)
        return QStringLiteral("#9E9E9E");
    if (bmi < 18.5)
        return QStringLiteral("#1E88E5");
    if (bmi < 25)
        return QStringLiteral("#43A047");
    if (bmi < 30)
        return QStringLiteral("#FB8C00");
    return QStringLiteral("#E53935");
}

// Levels 1 to 4 go from red to green; another number, such as 0 for a result without a level, gets
// the neutral blue.
QString levelColour(qint64 level)
{
    switch (level) {
    case 4:
        return QStringLiteral("#43A047");
    case 3:
        return QStringLiteral("#1E88E5");
    case 2:
        return QStringLiteral("#FB8C00");
    case 1:
        return QStringLiteral("#E53935");
    default:
        return QStringLiteral("#0057FF");
    }
}

// Decimals are cut off, not rounded, so 171.9 shows as 171. Zero and negative values are treated
// like a missing one.
QString wholeOrDash(std::optional<double> v)
{
    return v && *v > 0 ? QString::number(static_cast<qint64>(std::trunc(*v))) : QStringLiteral("—");
}

// Any filter other than "M" or "F", such as the initial "ALL", lets every student through.
bool passesGender(const QString &filter, const QString &gender)
{
    if (filter == u"M")
        return data::normalizeGender(gender) == QStringLiteral("M");
    if (filter == u"F")
        return data::isGirl(gender);
    return true;
}

// A chip of a card: a small label above its value.
QPushButton *chip(const QString &label, const QString &value, const QString &colour, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    // A long test name takes two lines on the chip; the accessible name and the tooltip keep it
    // whole.
    b->setText(app::twoLineText(label, b->font(), kChipTextWidth) + u'\n' + value);
    b->setToolTip(label);
    // Ignored in width, so a long label can't widen its grid column; the equal column stretches in
    // studentCard then decide how wide the chips are.
    b->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    b->setAccessibleName(label + QStringLiteral(" : ") + value);
    b->setStyleSheet(QStringLiteral("QPushButton { text-align: left; padding: 6px 10px; border: 1px solid "
                                    "#D1D5DB; border-radius: 8px; background: #F9FAFB; color: %1; }")
                         .arg(colour));
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// A widget can be shown many times, for example on coming back to it. The exchange sets the flag
// and reads its old value in one step, so the tour is scheduled once per screen object. The zero
// timer lets the show event finish before the tour looks for its target.
void PhysicalTestsScreen::showEvent(QShowEvent *event)
{
    app::ScreenScaffold::showEvent(event);
    if (std::exchange(m_showcaseScheduled, true))
        return;
    QTimer::singleShot(0, this, &PhysicalTestsScreen::startShowcase);
}

void PhysicalTestsScreen::startShowcase()
{
    // The import button may not exist, and the screen may have been hidden again before the timer
    // fired. The flag in showEvent is already set by then, so this object makes no second attempt.
    if (!m_services.showcase || !m_importTarget || !isVisible())
        return;
    app::startShowcaseOnce(
        this, QStringLiteral("has_seen_showcase_physical_tests"),
        [this] { return QList<app::TourTarget *>{m_importTarget}; },
        QStringLiteral("PhysicalTestsScreen: Showcase error: "), m_services.showcase);
}

// The services are moved into m_services, and the controller is created from that member because
// the parameter is empty after the move; m_services therefore has to be declared before
// m_controller. The body builds the toolbar and the three pages, connects the controller, and
// starts the first load last, when everything render() touches exists.
PhysicalTestsScreen::PhysicalTestsScreen(const app::ShellContext &context, qint64 classroomId,
                                         PhysicalTestsServices services, QWidget *parent)
    : app::ScreenScaffold(QStringLiteral("Tests Physiques · Classe"), parent)
    , m_context(context)
    , m_classroomId(classroomId)
    , m_services(std::move(services))
    , m_controller(new PhysicalTestsController(m_services.mutations, nullptr, this))
{
    setAccessibleName(QStringLiteral("Tests Physiques"));
    setBackAction([this] {
        if (m_context.router)
            m_context.router->go(QStringLiteral("/classes/") + QString::number(m_classroomId));
    });

    if (m_services.importMassarSport) {
        auto *import = new QToolButton(this);
        // Stored before setImporting is called, which returns early on a null m_import and would
        // leave the button without its label and tooltip.
        m_import = import;
        import->setIcon(app::appIcon(app::AppIcon::upload, Qt::white));
        import->setAutoRaise(true);
        setImporting(false);
        connect(import, &QToolButton::clicked, this, &PhysicalTestsScreen::importMassarSportWorkbook);
        m_importTarget = new app::TourTarget(
            QStringLiteral("importMassarAnchor"),
            QStringLiteral("Importez directement le fichier Excel d'élèves exporté depuis Massar."), import,
            this);
        // The target wraps the button, so it is the target that goes into the toolbar and not the
        // button itself.
        addAction(m_importTarget);
    }
    m_export = new QToolButton(this);
    m_export->setIcon(app::appIcon(app::AppIcon::pdf, Qt::white));
    m_export->setToolTip(QStringLiteral("Exporter les résultats (Excel / PDF)"));
    m_export->setAccessibleName(QStringLiteral("Exporter les résultats (Excel / PDF)"));
    m_export->setAutoRaise(true);
    // The button has no action of its own; a press opens the menu at once.
    m_export->setPopupMode(QToolButton::InstantPopup);
    m_exportMenu = new QMenu(m_export);
    // Each entry pairs the visible text with a key that the handler below tells apart. The two PDF
    // reports come first and the two workbooks after them, which the separator at index 2 depends
    // on.
    const QList<std::pair<QString, QString>> entries = {
        {QStringLiteral("Rapport Analytique Détaillé (PDF A4)"), QStringLiteral("pdf_single")},
        {QStringLiteral("Rapport Analytique Multi-Classes (PDF)"), QStringLiteral("pdf_multi")},
        {QStringLiteral("Résultats détaillés (Format EPS)"), QStringLiteral("standard")},
        {QStringLiteral("Exporter pour Massar Sport (Officiel)"), QStringLiteral("massar")}};
    for (int i = 0; i < entries.size(); ++i) {
        if (i == 2)
            m_exportMenu->addSeparator();
        QAction *action = m_exportMenu->addAction(entries[i].first);
        action->setData(entries[i].second);
        // A copy for the lambda, which outlives both the loop and the list.
        const QString key = entries[i].second;
        connect(action, &QAction::triggered, this, [this, key] {
            // "standard" has no test of its own and falls to the last branch, as would a new key
            // added to the list without a branch here.
            if (key == u"pdf_single" || key == u"pdf_multi")
                exportAnalyticReport(key == u"pdf_multi");
            else if (key == u"massar")
                exportMassarSport();
            else
                exportRawResults();
        });
    }
    m_export->setMenu(m_exportMenu);
    addAction(m_export);
    auto *save = new QToolButton(this);
    save->setIcon(app::appIcon(app::AppIcon::checkCircle, Qt::white));
    save->setToolTip(QStringLiteral("Enregistrer tout"));
    save->setAccessibleName(QStringLiteral("Enregistrer tout"));
    save->setAutoRaise(true);
    connect(save, &QToolButton::clicked, this, [this] { saveAll(); });
    addAction(save);

    // The pages are added in the order of the Page enum: loading, error, content.
    m_stack = new QStackedWidget(this);
    m_stack->addWidget(app::loadingStack(new QWidget));
    m_errorView = new app::LoadErrorView;
    connect(m_errorView, &app::LoadErrorView::retryRequested, this, [this] { loadData(); });
    m_stack->addWidget(m_errorView);
    m_stack->addWidget(buildContent());
    setBody(m_stack);

    // Connected before the load starts so that no change is missed. The direct call to render()
    // draws the starting state, for which no signal has been sent.
    connect(m_controller, &PhysicalTestsController::changed, this, &PhysicalTestsScreen::render);
    render();
    loadData();
}

// Builds the fixed frame of the page: the bar with test choice and gender filter, the scrolling
// area, and the buttons at the bottom. The cards are left to render(), which needs m_battery and
// m_cardsLayout from here, so this must run before the first render().
QWidget *PhysicalTestsScreen::buildContent()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(16, 12, 16, 12);

    auto *bar = new QHBoxLayout;
    m_battery = new QPushButton(QStringLiteral("Choisir les tests"), content);
    m_battery->setIcon(app::appIcon(app::AppIcon::tune, app::colors::primary));
    connect(m_battery, &QPushButton::clicked, this, [this] { showTestPicker(); });
    bar->addWidget(m_battery);
    bar->addStretch(1);
    m_gender = new app::ChoiceGroup(this);
    for (const QString &label :
         {QStringLiteral("Genre: Tous"), QStringLiteral("👦 Garçons"), QStringLiteral("👧 Filles")}) {
        auto *b = new QPushButton(label, content);
        b->setAccessibleName(label);
        m_gender->addButton(b);
        bar->addWidget(b);
    }
    m_gender->setCurrent(0);
    // Connected after setCurrent(0), because render() uses m_cardsLayout, which is created further
    // down, and must not run before that.
    connect(m_gender, &app::ChoiceGroup::chosen, this, [this](int id) {
        // In the order of the three buttons, since the chosen id is used as the index.
        static const QStringList filters = {QStringLiteral("ALL"), QStringLiteral("M"), QStringLiteral("F")};
        // A negative id is no button, so the filter stays as it was.
        if (id < 0)
            return;
        m_genderFilter = filters.value(id, QStringLiteral("ALL"));
        render();
    });
    layout->addLayout(bar);

    auto *scroll = new QScrollArea(content);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_cards = new QWidget;
    m_cards->setAccessibleName(QStringLiteral("Élèves"));
    // Never shorter than its cards want: the theme's least button height would let the scroll area
    // squeeze every chip to one line instead of scrolling.
    m_cards->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
    m_cardsLayout = new QVBoxLayout(m_cards);
    m_cardsLayout->setContentsMargins(0, 0, 0, 0);
    scroll->setWidget(m_cards);
    layout->addWidget(scroll, 1);

    auto *bottom = new QHBoxLayout;
    // The sheet behind this button lists both kinds of live test, so one of the two services is
    // enough to show it.
    if (m_services.openShuttleRun || m_services.openSprintWave) {
        auto *live = new QPushButton(QStringLiteral("Lancer un test direct"), content);
        live->setIcon(app::appIcon(app::AppIcon::timer, Qt::white));
        connect(live, &QPushButton::clicked, this, &PhysicalTestsScreen::showLiveTestSheet);
        bottom->addWidget(live);
    }
    if (m_services.hasGroups) {
        auto *groups =
            new QPushButton(app::withLiteralAmpersands(QStringLiteral("Groupes & Analyse 🎯")), content);
        connect(groups, &QPushButton::clicked, this, [this] {
            if (!m_context.router)
                return;
            // The future ends when the pushed route does. Its value is ignored and the class is
            // read again in any case, as the groups page may have changed what the cards show.
            platform::onContext(m_context.router->push(QStringLiteral("/classes/") +
                                                       QString::number(m_classroomId) +
                                                       QStringLiteral("/physical-groups")),
                                this)
                .then([this](QFuture<QVariant>) { loadData(); });
        });
        bottom->addWidget(groups);
    }
    layout->addLayout(bottom);
    return content;
}

// Hands back the controller's future so that a caller can wait for the load; the page itself is
// updated through changed.
QFuture<void> PhysicalTestsScreen::loadData()
{
    return m_controller->loadData(m_classroomId);
}

// Redraws the whole screen from the controller's state and is called for each change, so it must
// not depend on what was shown before. Title first, then one of the three pages; the error is
// tested before loading, so it wins if both are set.
void PhysicalTestsScreen::render()
{
    const PhysicalTestsState &s = m_controller->state();
    setTitle(QStringLiteral("Tests Physiques · ") +
             (s.className.isEmpty() ? QStringLiteral("Classe") : s.className));
    if (s.loadError) {
        m_errorView->setMessage(*s.loadError);
        m_stack->setCurrentIndex(kError);
        return;
    }
    if (s.loading) {
        m_stack->setCurrentIndex(kLoading);
        return;
    }
    m_stack->setCurrentIndex(kContent);
    m_battery->setText(s.battery.isEmpty()
                           ? QStringLiteral("Choisir les tests")
                           : QString::number(s.battery.size()) + QStringLiteral(" tests sélectionnés"));

    // Taking an item from the layout hands it over, so both it and its widget are deleted here;
    // the stretch has no widget, and deleting null does nothing. The cards go at once, not with
    // deleteLater, so render() must not be called straight from a chip's click. The chips keep to
    // this by opening dialogs that return immediately.
    while (QLayoutItem *item = m_cardsLayout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    int shown = 0;
    for (const Student &student : s.students) {
        if (!passesGender(m_genderFilter, student.gender))
            continue;
        m_cardsLayout->addWidget(studentCard(student));
        ++shown;
    }
    // Reached for an empty class as well as for a filter that nobody passes.
    if (shown == 0) {
        auto *none = new QLabel(QStringLiteral("Aucun élève trouvé avec les critères actuels."));
        none->setAlignment(Qt::AlignCenter);
        m_cardsLayout->addWidget(none);
    }
    // Takes the spare height so that a few cards stay at the top; it is removed with them at the
    // next render.
    m_cardsLayout->addStretch(1);
}

// Builds a student's card from the current state: name and BMI badge, then a grid of chips for the
// measurements, the resting heart rate and each test of the battery. Nothing is stored on the
// card; a chip opens a dialog, and the new value appears when render() makes a new card.
QWidget *PhysicalTestsScreen::studentCard(const Student &student)
{
    const PhysicalTestsState &s = m_controller->state();
    const auto entryIt = s.anthropometry.constFind(student.id);
    const bool hasEntry = entryIt != s.anthropometry.constEnd();
    // Each value falls back by itself: an entry with a height but no weight gives its own height
    // and the weight of the student record.
    const std::optional<double> height = hasEntry && entryIt->heightCm ? entryIt->heightCm : student.heightCm;
    const std::optional<double> weight = hasEntry && entryIt->weightKg ? entryIt->weightKg : student.weightKg;
    // An entry brings its own BMI; without one it is computed from the student record. The weight
    // comes before the height in that call.
    const double bmi = hasEntry ? entryIt->bmi : PhysicalProfileCalculator::computeBmi(weight, height);

    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("studentCard"));
    card->setStyleSheet(QStringLiteral("QFrame#studentCard { background: white; border: 1px solid #E5E7EB; "
                                       "border-radius: 12px; }"));
    auto *layout = new QVBoxLayout(card);
    auto *header = new QHBoxLayout;
    const QString who =
        (student.number.isEmpty() ? QString() : student.number + QStringLiteral(". ")) + student.name;
    // Numbers, an emoji and a possibly Arabic name share the line, so its direction is fixed;
    // otherwise the parts could change places.
    auto *name = new QLabel(platform::leftToRightLine(
        (data::isGirl(student.gender) ? QStringLiteral("👧 ") : QStringLiteral("👦 ")) + who));
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    header->addWidget(name, 1);
    auto *badge = new QLabel(bmi > 0 ? QStringLiteral("IMC: ") + platform::formatFixed(bmi, 1) +
                                           QStringLiteral(" kg/m²")
                                     : QStringLiteral("IMC: —"));
    badge->setStyleSheet(QStringLiteral("color: white; background: %1; border-radius: 8px; padding: 2px 8px;")
                             .arg(bmiColour(bmi)));
    header->addWidget(badge);
    layout->addLayout(header);

    auto *chips = new QWidget;
    auto *row = new QGridLayout(chips);
    row->setContentsMargins(0, 0, 0, 0);
    int placed = 0;
    // Fills the grid row by row: with five chips to a row, the seventh (placed = 6) lands in row
    // 1, column 1. Capturing by reference is fine because the lambda doesn't leave this method.
    const auto place = [&](QWidget *w) {
        row->addWidget(w, placed / kChipsPerRow, placed % kChipsPerRow);
        ++placed;
    };
    auto *bio =
        chip(QStringLiteral("Taille / Poids"),
             wholeOrDash(height) + QStringLiteral("cm / ") + wholeOrDash(weight) + QStringLiteral("kg"),
             app::colors::ink.name(), chips);
    // The student is captured by value: the click comes later, when the list the reference points
    // into may have been replaced by a new load.
    connect(bio, &QPushButton::clicked, this, [this, student] { showBiometricsDialog(student); });
    place(bio);
    // No entry, an entry without a rate and a rate below 1 all lead to the same invitation to type
    // one.
    const qint64 rate = hasEntry ? entryIt->restingHeartRate.value_or(0) : 0;
    auto *heart =
        chip(QStringLiteral("FC Repos"),
             rate < 1 ? QStringLiteral("Saisir bpm 💓") : QString::number(rate) + QStringLiteral(" bpm"),
             QStringLiteral("#D32F2F"), chips);
    connect(heart, &QPushButton::clicked, this, [this, student] { showHeartRateDialog(student); });
    place(heart);
    for (const data::PhysicalTest &test : s.battery) {
        const auto r = s.results.constFind(resultKey(student.id, test.testCode));
        QString value = QStringLiteral("Non saisi");
        QString colour = app::colors::hint.name();
        // A result row can exist without a value; it is then shown as not entered, in the hint
        // colour.
        if (r != s.results.constEnd() && r->resultValue) {
            value = formatResultValue(*r->resultValue) + u' ' + displayUnit(test.testCode, test.unit);
            // Endurance tests also show their speed, because the stored result may be in another
            // form, such as stages. A conversion that gives nothing above zero adds no text.
            if (test.testCode.startsWith(u"END_")) {
                const double vma =
                    PhysicalProfileCalculator::vmaFromEnduranceTest(test.testCode, r->resultValue);
                if (vma > 0)
                    value += QStringLiteral(" (") + formatDecimalNumber(vma) + QStringLiteral(" km/h)");
            }
            colour = levelColour(r->performanceLevel);
        }
        auto *c = chip(test.testName, value, colour, chips);
        // Copied for the lambda, since test refers into the controller's battery, which may change
        // before the click.
        const data::PhysicalTest t = test;
        connect(c, &QPushButton::clicked, this,
                [this, student, t] { showResultDialog(student, t.testCode, t.testName, t.unit); });
        place(c);
    }
    // All five columns get the same stretch, even empty ones, so chips have equal widths from card
    // to card whatever the size of the battery.
    for (int col = 0; col < kChipsPerRow; ++col)
        row->setColumnStretch(col, 1);
    layout->addWidget(chips);
    return card;
}

// Asks the controller to save and reports the outcome in a snack bar. The controller's own error
// text is preferred, with a general one as fallback. The flag is passed on, so a caller can wait
// and tell success from failure.
QFuture<bool> PhysicalTestsScreen::saveAll()
{
    return platform::onContext(m_controller->saveAll(), this).then([this](bool ok) {
        if (ok)
            app::SnackBar::show(
                this, QStringLiteral("✅ Données et configuration des tests sauvegardées avec succès !"),
                {.duration = std::chrono::milliseconds(4000), .background = app::colors::success});
        else
            app::SnackBar::show(
                this,
                m_controller->state().error.value_or(
                    QStringLiteral("❌ Erreur lors de la sauvegarde des tests physiques.")),
                {.duration = std::chrono::milliseconds(4000), .background = app::colors::error});
        return ok;
    });
}

// The picker works on its own rules object, filled with the known tests and the codes of the
// present battery, so cancelling leaves the controller untouched. The dialog deletes itself on
// closing; the returned pointer is good only while it is open.
TestPickerDialog *PhysicalTestsScreen::showTestPicker()
{
    const PhysicalTestsState &s = m_controller->state();
    QStringList selection;
    for (const data::PhysicalTest &t : s.battery)
        selection.append(t.testCode);
    auto *dialog = new TestPickerDialog(TestPickerRules(s.tests, selection), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // The choice is read from the dialog when it is accepted, not when it is opened.
    connect(dialog, &QDialog::accepted, this, [this, dialog] {
        m_controller->saveTestSelection(dialog->rules().battery(), dialog->rules().selection());
    });
    dialog->open();
    return dialog;
}

// Opens the entry field for one student and one test, filled with the stored result if there is
// one. open() doesn't block, so the value is saved in the accepted handler and the method returns
// while the dialog is still showing.
EntryDialog *PhysicalTestsScreen::showResultDialog(const Student &student, const QString &testCode,
                                                   const QString &testName, const QString &unit)
{
    // A key that isn't in the map gives a default result, and the field starts empty.
    const auto r = m_controller->state().results.value(resultKey(student.id, testCode));
    auto *dialog = new EntryDialog(testName + QStringLiteral(" · ") + student.name,
                                   QStringLiteral("Enregistrer le score"), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addField(QStringLiteral("Résultat (") + displayUnit(testCode, unit) + u')',
                     r.resultValue ? formatResultValue(*r.resultValue) : QString());
    const qint64 id = student.id;
    connect(dialog, &QDialog::accepted, this, [this, dialog, id, testCode] {
        // The typed text goes to the controller as it is; this class does no parsing or checking
        // of its own.
        m_controller->enterResult(id, testCode, dialog->field(0)->text());
    });
    dialog->open();
    return dialog;
}

EntryDialog *PhysicalTestsScreen::showHeartRateDialog(const Student &student)
{
    const auto &map = m_controller->state().anthropometry;
    // Two cases give an empty field: a student without an entry, and an entry without a heart
    // rate.
    const std::optional<qint64> rate =
        map.contains(student.id) ? map.value(student.id).restingHeartRate : std::nullopt;
    auto *dialog = new EntryDialog(QStringLiteral("💓 FC Repos · ") + student.name,
                                   QStringLiteral("Enregistrer FC"), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setText(QStringLiteral("Fréquence cardiaque au repos en battements par minute :"));
    dialog->addField(QStringLiteral("FC au repos (bpm)"), rate ? QString::number(*rate) : QString(),
                     QStringLiteral("bpm"));
    const qint64 id = student.id;
    connect(dialog, &QDialog::accepted, this,
            [this, dialog, id] { m_controller->enterHeartRate(id, dialog->field(0)->text()); });
    dialog->open();
    return dialog;
}

// Covers height, weight and resting heart rate in one dialog. The starting values follow the same
// rule as the card, entry first and student record second, so the dialog opens on what the chip
// shows, but with decimals where the chip cuts them off.
EntryDialog *PhysicalTestsScreen::showBiometricsDialog(const Student &student)
{
    const auto &map = m_controller->state().anthropometry;
    const auto entry = map.constFind(student.id);
    const bool has = entry != map.constEnd();
    const std::optional<double> height = has && entry->heightCm ? entry->heightCm : student.heightCm;
    const std::optional<double> weight = has && entry->weightKg ? entry->weightKg : student.weightKg;
    auto *dialog = new EntryDialog(QStringLiteral("Biométrie & FC · ") + student.name,
                                   QStringLiteral("Enregistrer"), this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->addField(QStringLiteral("Taille (cm)"), height ? formatDecimalNumber(*height) : QString());
    dialog->addField(QStringLiteral("Poids (kg)"), weight ? formatDecimalNumber(*weight) : QString());
    const std::optional<qint64> rate = has ? entry->restingHeartRate : std::nullopt;
    dialog->addField(QStringLiteral("Fréquence Cardiaque Repos (bpm)"),
                     rate ? QString::number(*rate) : QString());
    const qint64 id = student.id;
    connect(dialog, &QDialog::accepted, this, [this, dialog, id] {
        // The fields are read by position: 0 height, 1 weight, 2 heart rate. Changing the order of
        // the addField calls above means changing these indexes.
        m_controller->enterBiometrics(id, dialog->field(0)->text(), dialog->field(1)->text(),
                                      dialog->field(2)->text());
    });
    dialog->open();
    return dialog;
}

// Builds the sheet anew at each press and offers only the tests whose service is present. That
// check matters beyond the display, because openShuttleRun and openSprintWave call their service
// without testing it.
void PhysicalTestsScreen::showLiveTestSheet()
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->addWidget(app::BottomSheet::grabHandle(content), 0, Qt::AlignHCenter);
    auto *head = new QHBoxLayout;
    auto *title = new QLabel(QStringLiteral("Lancer un Test Direct"));
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    head->addWidget(title, 1);
    auto *close = new QToolButton;
    close->setIcon(app::appIcon(app::AppIcon::close, app::colors::ink));
    close->setAccessibleName(QStringLiteral("Fermer"));
    // The content is the connection's context, so the handler goes away with the sheet that it
    // looks up.
    connect(close, &QToolButton::clicked, content, [content] { app::BottomSheet::of(content)->close(); });
    head->addWidget(close);
    layout->addLayout(head);
    layout->addWidget(new QLabel(QStringLiteral("Choisissez le test physique à faire passer en direct :")));
    if (m_services.openShuttleRun) {
        auto *shuttle = new QPushButton(QStringLiteral("Course Navette 20 m (Luc Léger)\nVue 3 colonnes sans "
                                                       "scroll (jusqu’à 21 élèves) · Arrêt au double-clic"));
        connect(shuttle, &QPushButton::clicked, this, &PhysicalTestsScreen::openShuttleRun);
        layout->addWidget(shuttle);
    }
    if (m_services.openSprintWave) {
        layout->addWidget(new QLabel(QStringLiteral("Tests de Vitesse (Sprint)\nPassation par vagues (3 à 5 "
                                                    "élèves) · Bouton FINISH individuel")));
        layout->addWidget(new QLabel(QStringLiteral("Choisissez la distance de sprint :")));
        // The six distances wrap onto a second row rather than overlap in a narrow sheet.
        auto *distanceBox = new QWidget(content);
        auto *distances = new app::FlowLayout(distanceBox, 8);
        distances->setContentsMargins(0, 0, 0, 0);
        // The distances stay text, since openSprintWave passes them on as a string.
        for (const char *d : {"10", "15", "20", "30", "50", "100"}) {
            const QString distance = QString::fromLatin1(d);
            auto *b =
                new QPushButton(QStringLiteral("Sprint ") + distance + QStringLiteral(" m"), distanceBox);
            connect(b, &QPushButton::clicked, this, [this, distance] { openSprintWave(distance); });
            distances->addWidget(b);
        }
        layout->addWidget(distanceBox);
    }
    app::BottomSheet::open(this, content, {.accessibleName = QStringLiteral("Lancer un Test Direct")});
}

void PhysicalTestsScreen::closeLiveTestSheet()
{
    // The sheet stands over the whole window, not over this screen.
    if (auto *sheet = window()->findChild<app::BottomSheet *>())
        sheet->close();
}

// Closes the sheet first so that it doesn't remain over the live test, then reloads if the test
// reports that something changed. The service must be set; the button leading here is made under
// that condition.
void PhysicalTestsScreen::openShuttleRun()
{
    closeLiveTestSheet();
    reloadWhen(m_services.openShuttleRun(this, m_classroomId));
}

void PhysicalTestsScreen::openSprintWave(const QString &distance)
{
    closeLiveTestSheet();
    reloadWhen(m_services.openSprintWave(this, m_classroomId, distance));
}

// Marks the import as running before it is even scheduled, so a second press in the meantime is
// refused. Each way the future can end clears the mark again: with a value, which also says
// whether to reload, or with an exception. Without the failure handler the button would stay
// disabled.
void PhysicalTestsScreen::importMassarSportWorkbook()
{
    if (m_importing || !m_services.importMassarSport)
        return;
    setImporting(true);
    // The import opens the system's file dialog: the press returns first.
    app::openLater(this, [this] {
        platform::onContext(m_services.importMassarSport(this, m_classroomId), this)
            .then([this](bool reload) {
                setImporting(false);
                if (reload)
                    loadData();
            })
            .onFailed([this] { setImporting(false); });
    });
}

// The flag is set before the null check, so it is right even without a button. While importing,
// the button is disabled and shows its label beside the icon as a sign of progress; otherwise the
// label lives in the tooltip and the accessible name.
void PhysicalTestsScreen::setImporting(bool importing)
{
    m_importing = importing;
    if (!m_import)
        return;
    const QString label = importing ? QStringLiteral("Importation Massar en cours...")
                                    : QStringLiteral("Importer depuis Massar (Excel)");
    m_import->setEnabled(!importing);
    m_import->setText(label);
    m_import->setToolTip(label);
    m_import->setAccessibleName(label);
    m_import->setToolButtonStyle(importing ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

// Shared ending of both live tests: true means there is something new to read, false leaves the
// page as it is.
void PhysicalTestsScreen::reloadWhen(QFuture<bool> done)
{
    platform::onContext(done, this).then([this](bool reload) {
        if (reload)
            loadData();
    });
}

// Used for file names and messages, so it must not be empty: a class with id 7 and a blank name
// becomes "Classe_7".
QString PhysicalTestsScreen::exportLabel() const
{
    const QString name = m_controller->state().className.trimmed();
    return name.isEmpty() ? QStringLiteral("Classe_") + QString::number(m_classroomId) : name;
}

void PhysicalTestsScreen::exportFailed(const QString &prefix, const QString &detail)
{
    app::SnackBar::show(this, prefix + detail,
                        {.duration = std::chrono::milliseconds(4000), .background = app::colors::error});
}

// Reads the rows through the controller, then builds and saves the PDF in the success callback.
// The returned future finishes with an ExportResult in each case, also when reading fails, so a
// caller sees an error as a value and not as an exception.
QFuture<exportkit::ExportResult> PhysicalTestsScreen::exportAnalyticReport(bool multiClass)
{
    const QString prefix = QStringLiteral("Erreur export rapport tests physiques : ");
    const QString label = multiClass ? QStringLiteral("Toutes les classes") : exportLabel();
    const PhysicalTestsState &s = m_controller->state();
    // A report on one class needs that class loaded on screen. The multi-class report reads its
    // own rows and skips the test.
    if (!multiClass && (s.loading || s.loadError || !s.classroomId)) {
        exportFailed(prefix, QStringLiteral("la classe n'est pas chargée."));
        return platform::readyFuture(exportkit::ExportResult::failure(QStringLiteral("classe non chargée")));
    }
    app::SnackBar::show(
        this,
        multiClass ? QStringLiteral("Génération du rapport analytique multi-classes en cours...")
                   : QStringLiteral("Génération du rapport analytique des tests physiques en cours..."),
        {.duration = std::chrono::milliseconds(2000)});
    // No id stands for the report over several classes.
    const std::optional<qint64> id = multiClass ? std::nullopt : std::optional<qint64>(m_classroomId);
    // Two callbacks need the promise and QPromise can't be copied, so they share it through a
    // pointer that also keeps it alive after this method returns. One of the two finishes it.
    auto promise = std::make_shared<QPromise<exportkit::ExportResult>>();
    promise->start();
    const auto finish = [promise](const exportkit::ExportResult &result) {
        promise->addResult(result);
        promise->finish();
    };
    // Fixed at the press, so the closing message names the class as it was then, even if the state
    // changes while the rows are read.
    const QString screenLabel = exportLabel();
    platform::whenDone(
        m_controller->loadAnalyticReport(id, label), this,
        [this, multiClass, prefix, screenLabel, finish](const AnalyticReportInput &input) {
            const exportkit::ExportResult result =
                PhysicalTestsPdf::buildAnalyticReport(input.source, input.header, platform::Clock::today());
            if (!result) {
                platform::Log::program(QStringLiteral("Physical tests report not written: ") + result.error);
                exportFailed(prefix, result.error);
            } else if (multiClass) {
                exportkit::ExportResultDialog::show(
                    this, result.path,
                    QStringLiteral("Bilan global A4 Portrait des tests physiques pour l'ensemble des classes "
                                   "(Volet 1 & 2)."),
                    QStringLiteral("Rapport Analytique Multi-Classes Exporté"));
            } else {
                exportkit::ExportResultDialog::show(
                    this, result.path,
                    QStringLiteral("Bilan complet A4 Portrait des tests physiques pour ") + screenLabel +
                        QStringLiteral(" (Volet 1 & 2)."),
                    QStringLiteral("Rapport Analytique Tests Physiques Exporté"));
            }
            // Reached after failure too, so the future also ends when the file could not be
            // written.
            finish(result);
        },
        [this, prefix, finish](std::exception_ptr error) {
            // The technical text goes to the log; the user and the caller get a short sentence
            // instead.
            platform::Log::program(QStringLiteral("Physical tests report failed: ") +
                                   platform::errorText(error));
            exportFailed(prefix, QStringLiteral("lecture des résultats impossible."));
            finish(exportkit::ExportResult::failure(QStringLiteral("lecture des résultats impossible.")));
        });
    return promise->future();
}

// Gathers the loaded state into one input and writes the workbook before returning, so the future
// is already finished. Unlike the PDF report it reads nothing new from the database here. An empty
// class stops with a message before a file is attempted.
QFuture<exportkit::ExportResult> PhysicalTestsScreen::exportMassarSport()
{
    const PhysicalTestsState &s = m_controller->state();
    if (s.students.isEmpty()) {
        app::SnackBar::show(this, QStringLiteral("Aucun élève à exporter."),
                            {.duration = std::chrono::milliseconds(4000), .background = app::colors::accent});
        return platform::readyFuture(
            exportkit::ExportResult::failure(QStringLiteral("Aucun élève à exporter.")));
    }
    MassarSportInput input;
    input.anthropometry = s.anthropometry;
    input.classLabel = exportLabel();
    for (const PhysicalProfile &profile : m_controller->exportProfiles()) {
        // Students without a usable VMA get no key at all, so a lookup can tell missing from zero.
        if (profile.vma && *profile.vma > 0)
            input.vma.insert(profile.student.id, *profile.vma);
    }
    input.medicalVma = s.medicalVma;
    input.students = s.students;
    input.results = s.results;
    const exportkit::ExportResult result = buildMassarSportWorkbook(input, platform::Clock::today());
    if (!result) {
        platform::Log::program(QStringLiteral("Massar Sport workbook not written: ") + result.error);
        exportFailed(QStringLiteral("Erreur lors de l'export Massar Sport : "), result.error);
        return platform::readyFuture(result);
    }
    exportkit::ExportResultDialog::show(
        this, result.path,
        QStringLiteral("Fichier officiel Massar généré avec succès pour ") + input.classLabel +
            QStringLiteral(" (onglet unique Evaluation, 12 colonnes conformes)."),
        QStringLiteral("Export Massar Sport"));
    return platform::readyFuture(result);
}

// Writes the battery's tests and the controller's profiles to a workbook, again with a finished
// future. m_genderFilter is not passed along, so a filter set on the page does not narrow the
// file.
QFuture<exportkit::ExportResult> PhysicalTestsScreen::exportRawResults()
{
    const PhysicalTestsState &s = m_controller->state();
    if (s.students.isEmpty()) {
        app::SnackBar::show(this, QStringLiteral("Aucun élève à exporter."),
                            {.duration = std::chrono::milliseconds(4000), .background = app::colors::accent});
        return platform::readyFuture(
            exportkit::ExportResult::failure(QStringLiteral("Aucun élève à exporter.")));
    }
    const QString label = exportLabel();
    const exportkit::ExportResult result = buildPhysicalResultsWorkbook(
        s.battery, label, m_controller->exportProfiles(), platform::Clock::today());
    // The result converts to false on failure; the cause goes to the log and to the snack bar, and
    // the same result is returned to the caller.
    if (!result) {
        platform::Log::program(QStringLiteral("Physical results workbook not written: ") + result.error);
        exportFailed(QStringLiteral("Erreur lors de l'export Excel : "), result.error);
        return platform::readyFuture(result);
    }
    exportkit::ExportResultDialog::show(
        this, result.path,
        QStringLiteral("Les résultats bruts et profils des tests physiques ont été générés au format Excel "
                       "(.xlsx) pour ") +
            label + u'.',
        QStringLiteral("Tests Physiques Exportés"));
    return platform::readyFuture(result);
}

} // namespace zoz::physicaltests

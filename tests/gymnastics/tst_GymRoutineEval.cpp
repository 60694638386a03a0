/*
 * Drives the routine evaluation screen through its own buttons and chips, against a real database
 * in a temporary profile. Each case builds a RoutineFixture, which inserts a classroom, a cycle
 * and a student, then opens a screen from a request and reads back label texts, the notifier's
 * entry or the stored row. Work that ends after a click returns, such as a picker closing, is
 * waited for with await or a QTRY macro before it is compared. The fixture's mutation counter
 * tells a finished save (one call) from a refused one (none).
 */
#include "Shots.h"
#include "app/ports/LocalMutationPort.h"
#include "app/widgets/ChoiceGroup.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/EvaluationRepository.h"
#include "data/sql/Database.h"
#include "gymnastics/GymElementPicker.h"
#include "gymnastics/GymElementPickerNotifier.h"
#include "gymnastics/GymRoutineEvalScreen.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace zoz;
using namespace zoz::gymnastics;
using testkit::await;

// Lets the tier enum travel as a column of the storedRoutineReopens table, whose cells are held by
// metatype. The macro has to stand outside any namespace, hence its place above the anonymous one.
Q_DECLARE_METATYPE(zoz::gymnastics::GymGlobalExecution)

namespace {

// Counts the calls instead of acting on them, so a case can tell one notification from none or
// from two.
class CountingMutations final : public app::LocalMutationPort
{
public:
    void notifyLocalMutation() override { ++count; }
    int count = 0;
};

// A floor-gymnastics cycle and one student, in a temporary profile.
struct RoutineFixture
{
    // Members are built before the constructor body runs, so the temporary profile is in place
    // when the hub is reinitialized there.
    std::unique_ptr<testkit::TempProfile> profile = std::make_unique<testkit::TempProfile>();
    qint64 cycle = 0;
    qint64 student = 0;
    // open() passes its address to the screen, so a fixture has to outlive its screens. The cases
    // declare f before screen, and locals are destroyed in reverse order.
    CountingMutations mutations;

    RoutineFixture()
    {
        // The wait matters: the inserts below go straight to the database, which has to be open by
        // then.
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        // result() blocks until the id has arrived. The classroom and the cycle must both name the
        // same school year.
        const qint64 year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
        const qint64 classroom =
            db().insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("2AC 1")},
                                                      {QStringLiteral("level"), QStringLiteral("2AC")},
                                                      {QStringLiteral("school_year_id"), year}});
        // No execution mode is given here. Cases that depend on the cycle's mode set it through
        // the evaluation repository.
        cycle = db().insert(QStringLiteral("cycle"),
                            {{QStringLiteral("school_year_id"), year},
                             {QStringLiteral("classroom_id"), classroom},
                             {QStringLiteral("cycle_number"), 3},
                             {QStringLiteral("semester"), 1},
                             {QStringLiteral("sport_name"), QStringLiteral("Gymnastique au sol")},
                             {QStringLiteral("sport_type"), QStringLiteral("athletics")}});
        student =
            db().insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classroom},
                                                    {QStringLiteral("name"), QStringLiteral("Imane Tazi")},
                                                    {QStringLiteral("numero"), QStringLiteral("4")},
                                                    {QStringLiteral("gender"), QStringLiteral("F")}});
    }

    // Needs the constructor's reinitialize() to have finished, since the pointer is dereferenced
    // directly.
    data::Database &db() { return *data::DatabaseHelper::instance().database(); }

    // Returns a plain value, so a case can change an id before opening the screen, as
    // failedSaveKeepsTheSheet does. Without an existing evaluation the screen starts a new
    // routine; with one it reopens that routine.
    GymRoutineRequest request(const QString &level, std::optional<data::GymRoutineEval> existing = {})
    {
        GymRoutineRequest r;
        r.student.id = student;
        r.student.name = QStringLiteral("Imane Tazi");
        r.level = level;
        r.cycleId = cycle;
        r.existing = std::move(existing);
        return r;
    }

    // Uses show() and not a blocking exec(), so the case goes on and clicks the widgets itself.
    // The caller owns the screen. onSaved may be left empty by cases that do not look at what a
    // save hands over.
    std::unique_ptr<GymRoutineEvalScreen> open(const GymRoutineRequest &r, GymRoutineSaved onSaved = {})
    {
        auto screen =
            std::make_unique<GymRoutineEvalScreen>(r, std::move(onSaved), GymRoutineServices{&mutations});
        screen->show();
        return screen;
    }
};

// Reads the chips by index. Comparing the whole list checks their number, order, numbering and
// class in one go.
QStringList chipTexts(const GymRoutineEvalScreen &screen)
{
    QStringList out;
    for (int i = 0; i < screen.chipCount(); ++i)
        out << screen.chipLabel(i)->text();
    return out;
}

// Opens the picker by a click and looks it up among the screen's children; the result is null if
// none appeared. The lookup returns a single match, so an earlier picker has to be gone before
// this is called again.
GymElementPicker *pickerOf(GymRoutineEvalScreen &screen)
{
    screen.catalogueButton()->click();
    return screen.findChild<GymElementPicker *>();
}

} // namespace

// A slot ending in _data fills the table for the slot of the same name, which then runs once per
// row. There is no init(): each run makes its own fixture, so no row sees what another one stored.
class TestGymRoutineEval : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Two levels with different scales. What an untouched routine shows is not all zero: execution
    // starts at its full mark, 2.00 for 2AC and 3.00 for TC, and 2AC also starts with 2.63 points
    // of flow. The summary shows that flow mark with one decimal, as 2.6.
    void newRoutine_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("required");
        QTest::addColumn<QString>("difficulty");
        QTest::addColumn<QString>("third");
        QTest::addColumn<QString>("summary");
        QTest::newRow("2AC") << "2AC"
                             << "Niveau 2AC · OP 2009 (Collège) · Note Motrice sur 13.0 pts"
                             << "Requis : 3A + 2B + 1C"
                             << "0.00 / 6.00 pts"
                             << "2.63 / 3.50 pts"
                             << "Diff: 0.00  ·  Fam: 0.0  ·  Ench: 2.6  ·  Exéc: 2.00";
        QTest::newRow("TC") << "TC"
                            << "Niveau TC · OP 2007 (Lycée) · Note Motrice sur 12.0 pts"
                            << "Requis : 2A + 3B + 2C"
                            << "0.00 / 7.00 pts"
                            << "0.00 / 0.40 pt"
                            << "Diff: 0.00  ·  Exig: 0.00  ·  Série: 0.00  ·  Exéc: 3.00";
    }
    void newRoutine()
    {
        QFETCH(QString, level);
        QFETCH(QString, subtitle);
        QFETCH(QString, required);
        QFETCH(QString, difficulty);
        QFETCH(QString, third);
        QFETCH(QString, summary);
        RoutineFixture f;
        auto screen = f.open(f.request(level));
        QCOMPARE(screen->titleLabel()->text(), QStringLiteral("Prestation Gymnique · Imane Tazi"));
        QCOMPARE(screen->subtitleLabel()->text(), subtitle);
        QCOMPARE(screen->requiredLabel()->text(), required);
        QCOMPARE(screen->sectionPoints(1)->text(), difficulty);
        QCOMPARE(screen->sectionPoints(3)->text(), third);
        QCOMPARE(screen->summaryLabel()->text(), summary);
        // isHidden() reads the widget's own flag, so the answer does not depend on whether its
        // parents are shown.
        QVERIFY(!screen->emptyHint()->isHidden());
        QCOMPARE(screen->chipCount(), 0);
        QCOMPARE(screen->familyChipCount(), 5);
        // Section 3 has two forms: the series toggle for TC, the flow slider otherwise. The
        // accessor of the form not built returns null, so comparing "is not null" with the level
        // checks presence and absence together.
        const bool lycee = level == u"TC";
        QCOMPARE(screen->seriesToggle() != nullptr, lycee);
        QCOMPARE(screen->flowSlider() != nullptr, !lycee);
        if (!lycee) {
            QCOMPARE(screen->flowValue()->text(), QStringLiteral("2.63"));
            // A QSlider holds whole numbers only, so the points are laid over positions, of which
            // 14 is the last.
            QCOMPARE(screen->flowSlider()->maximum(), 14);
        }
        // The level is part of the name, so the two rows do not share one picture name.
        shot(screen.get(), qPrintable(QStringLiteral("routine-new-") + level));
    }

    // The series toggle is worth its full 0.40 at one click. The tiers are shares of the 3.00
    // execution points: "Bonne" gives 2.25, three quarters, and faible gives 0.75, one quarter.
    void lyceeSeriesAndTier()
    {
        RoutineFixture f;
        auto screen = f.open(f.request(QStringLiteral("TC")));
        screen->seriesToggle()->click();
        QCOMPARE(screen->sectionPoints(3)->text(), QStringLiteral("0.40 / 0.40 pt"));
        // Button 1 switches from counted faults to a global tier. The counters give way, and tier
        // 1 is already selected although no tier was clicked.
        screen->modeChoice()->button(1)->click();
        QVERIFY(screen->counters()->isHidden());
        QCOMPARE(screen->tierChoice()->current(), 1);
        QCOMPARE(screen->deductionBadge()->text(), QStringLiteral("Palier: Bonne"));
        QCOMPARE(screen->sectionPoints(4)->text(), QStringLiteral("2.25 / 3.00 pts"));
        // The tier follows the checked chip, whichever way it was checked.
        screen->tierChoice()->button(3)->setChecked(true);
        QCOMPARE(screen->notifier()->entry().tier, GymGlobalExecution::faible);
        QCOMPARE(screen->sectionPoints(4)->text(), QStringLiteral("0.75 / 3.00 pts"));
    }

    // The number on a chip is its position and not a fixed name: taking the middle one out of 1,
    // 2, 3 leaves 1, 2 and not 1, 3. The three chips share one class, so a wrong number cannot
    // hide behind different labels.
    void chipsAreNumberedAgain()
    {
        RoutineFixture f;
        auto screen = f.open(f.request(QStringLiteral("2AC")));
        for (int i = 0; i < 3; ++i)
            screen->classButton(GymDifficulty::B)->click();
        QCOMPARE(chipTexts(*screen), (QStringList{"1. B (B)", "2. B (B)", "3. B (B)"}));
        screen->chipRemoveButton(1)->click();
        // Retried, because the row of chips need not be rebuilt by the time click() returns.
        QTRY_COMPARE(chipTexts(*screen), (QStringList{"1. B (B)", "2. B (B)"}));
        QCOMPARE(screen->notifier()->entry().classes,
                 (QList<GymDifficulty>{GymDifficulty::B, GymDifficulty::B}));
        QVERIFY(screen->emptyHint()->isHidden());
    }

    // A class added by its button has no catalogue element behind it. It enters the picker as an
    // element made from the label "D", and confirming without a change has to bring back the same
    // single chip and class.
    void entryKeptThroughThePicker()
    {
        RoutineFixture f;
        auto screen = f.open(f.request(QStringLiteral("2AC")));
        screen->classButton(GymDifficulty::D)->click();
        GymElementPicker *picker = pickerOf(*screen);
        QVERIFY(picker);
        QCOMPARE(picker->notifier()->selection(),
                 (QList<GymElement>{GymElement::fromLabel("D", GymDifficulty::D)}));
        // Taken before the click, because a confirmed picker closes and may be gone afterwards.
        QFuture<GymElementPicker::Result> result = picker->result();
        picker->confirmButton()->click();
        QVERIFY(await(result));
        QTRY_COMPARE(chipTexts(*screen), (QStringList{"1. D (D)"}));
        QCOMPARE(screen->notifier()->entry().classes, (QList<GymDifficulty>{GymDifficulty::D}));
    }

    // A stored value the sheet reads otherwise is said at the top of the sheet, before any change.
    void storedValuesReadOtherwiseAreSaid()
    {
        RoutineFixture f;
        data::GymRoutineEval stored;
        // The element and its class are readable, so neither may bring a notice.
        stored.performedElementIds = {QStringLiteral("Roue")};
        stored.difficulties = {QStringLiteral("B")};
        // One family the sheet knows and one it does not: only "saut" may be named in the notices.
        stored.familiesCovered = {QStringLiteral("renversements"), QStringLiteral("saut")};
        // The counters stop at 0, so a negative number cannot be shown as stored. The notice
        // quotes the -1 and says that 0 is counted.
        stored.falls = -1;
        auto screen = f.open(f.request(QStringLiteral("2AC"), stored));
        auto *notices = screen->findChild<QLabel *>(QStringLiteral("readNotices"));
        QVERIFY(notices);
        // Compared whole: exactly two notices, one per line, the family before the falls.
        QCOMPARE(notices->text(),
                 QStringLiteral("⚠️ Famille « saut » inconnue : elle n'est pas reprise.\n"
                                "⚠️ Nombre de chutes négatif enregistré (-1) : compté 0."));
        // With nothing stored the label is not created at all, rather than left empty. The unnamed
        // screen lives until the end of this expression, so the search still runs on a live
        // widget.
        QVERIFY(
            !f.open(f.request(QStringLiteral("2AC")))->findChild<QLabel *>(QStringLiteral("readNotices")));
    }

    // Elements picked from the catalogue replace the chips but only add to the families.
    // roulements, ticked by hand, stays first, and the three picks add rotations and force behind
    // it, each listed once.
    void pickingCatalogueElements()
    {
        RoutineFixture f;
        auto screen = f.open(f.request(QStringLiteral("2AC")));
        screen->classButton(GymDifficulty::A)->click();
        screen->familyChip(GymFamily::roulements)->click();
        GymElementPicker *picker = pickerOf(*screen);
        // The class A added above came into the picker as a selection. Without this it would stay
        // in front of the three picks and make four chips.
        picker->notifier()->clearSelection();
        // The picks go C, B, A on purpose: the chips keep the order of picking and are not sorted
        // by class.
        for (const char *id : {"rot_pirouette_c", "force_monter_poirier_tendu_b", "rot_demi_pirouette_a"})
            picker->notifier()->toggle(*findGymElementById(QString::fromLatin1(id)));
        QFuture<GymElementPicker::Result> result = picker->result();
        picker->confirmButton()->click();
        QVERIFY(await(result));
        QTRY_COMPARE(chipTexts(*screen), (QStringList{"1. Pir (C)", "2. F-poirt (B)", "3. 1/2-pir (A)"}));
        QCOMPARE(screen->notifier()->entry().families,
                 (QList<GymFamily>{GymFamily::roulements, GymFamily::rotations, GymFamily::force}));
        QCOMPARE(screen->familyChipCount(), 5);
        QVERIFY(screen->familyChip(GymFamily::rotations)->isChecked());
        QVERIFY(screen->familyChip(GymFamily::roulements)->isChecked());
        QVERIFY(!screen->familyChip(GymFamily::attitudes)->isChecked());
        // Closing the picker changes nothing.
        QTRY_VERIFY(!screen->findChild<GymElementPicker *>());
        picker = pickerOf(*screen);
        result = picker->result();
        qobject_cast<QToolButton *>(picker->closeButton())->click();
        QVERIFY(await(result));
        // The picker's future has ended, but what the screen does with it may still be queued.
        // Running the queue first lets an unwanted change show before the chips are counted.
        QCoreApplication::processEvents();
        QCOMPARE(screen->chipCount(), 3);
        shot(screen.get(), "routine-picked");
    }

    // A small fault costs 0.10, so ten take 1.00 off the 2.00 points of a 2AC routine.
    void faultCounters_data()
    {
        QTest::addColumn<int>("plus");
        QTest::addColumn<int>("minus");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("execution");
        QTest::newRow("minus at 0") << 0 << 1 << "0"
                                    << "Déductions: -0.00 pt"
                                    << "2.00 / 2.00 pts";
        QTest::newRow("ten small faults") << 10 << 0 << "10"
                                          << "Déductions: -1.00 pt"
                                          << "1.00 / 2.00 pts";
        // 25 faults make 2.50, more than the base of 2.00. The badge still shows the whole
        // deduction, while the execution mark stops at 0.00.
        QTest::newRow("twenty-five, past the base") << 25 << 0 << "25"
                                                    << "Déductions: -2.50 pt"
                                                    << "0.00 / 2.00 pts";
        // The first three steps down bring the counter from 3 to 0 and the last two do nothing, so
        // the count never turns into a bonus.
        QTest::newRow("three up, five down") << 3 << 5 << "0"
                                             << "Déductions: -0.00 pt"
                                             << "2.00 / 2.00 pts";
    }
    // The steps up are all clicked before the steps down, and the order counts because of the stop
    // at 0: three up then five down ends at 0, five down then three up would end at 3.
    void faultCounters()
    {
        QFETCH(int, plus);
        QFETCH(int, minus);
        QFETCH(QString, count);
        QFETCH(QString, badge);
        QFETCH(QString, execution);
        RoutineFixture f;
        auto screen = f.open(f.request(QStringLiteral("2AC")));
        for (int i = 0; i < plus; ++i)
            screen->faultButton(GymFault::small, true)->click();
        for (int i = 0; i < minus; ++i)
            screen->faultButton(GymFault::small, false)->click();
        QCOMPARE(screen->faultCount(GymFault::small)->text(), count);
        QCOMPARE(screen->deductionBadge()->text(), badge);
        QCOMPARE(screen->sectionPoints(4)->text(), execution);
    }

    // Four counters in a row while the section is 480 wide, two rows of two below; the save
    // button under the summary when the footer is narrower than 620.
    void narrowSheet_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("oneRow");
        QTest::addColumn<bool>("buttonBelow");
        QTest::newRow("820") << 820 << true << false;
        // Lies between the two limits: the footer is already under 620, so the button drops, while
        // the section still has its 480 for one row.
        QTest::newRow("560") << 560 << true << true;
        QTest::newRow("420") << 420 << false << true;
    }
    void narrowSheet()
    {
        QFETCH(int, width);
        QFETCH(bool, oneRow);
        QFETCH(bool, buttonBelow);
        RoutineFixture f;
        auto screen = f.open(f.request(QStringLiteral("2AC")));
        screen->resize(width, 700);
        // The new layout is worked out by events that follow the resize, so the loop has to run
        // before positions are read.
        QTest::qWait(20);
        // A widget's own position is relative to its parent. Mapping to the screen gives values
        // that can be compared across rows, and an equal y means the same row.
        const auto top = [&](GymFault fault) {
            return screen->faultCount(fault)->mapTo(screen.get(), QPoint()).y();
        };
        // The fall counter shares a row with the small-fault one only when all four are in line.
        // The medium and small counters stay side by side at each of these widths.
        QCOMPARE(top(GymFault::fall) == top(GymFault::small), oneRow);
        QCOMPARE(top(GymFault::medium) == top(GymFault::small), true);
        const int summary = screen->summaryLabel()->mapTo(screen.get(), QPoint()).y();
        const int button = screen->saveButton()->mapTo(screen.get(), QPoint()).y();
        // Below means past the bottom edge of the summary and not just a few pixels lower, as a
        // button centred beside it could be.
        QCOMPARE(button > summary + screen->summaryLabel()->height(), buttonBelow);
        if (width == 420)
            shot(screen.get(), "routine-narrow");
    }

    // The stored record is given a mode and a score but no tier, so the tier has to be found back
    // from the score on the level's own scale. 1.50 of 2.00 and 2.25 of 3.00 are both three
    // quarters, so bonne; 2.50 for 2BAC is only moyenne although the number is larger.
    void storedRoutineReopens_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<double>("execution");
        QTest::addColumn<GymGlobalExecution>("tier");
        QTest::newRow("1AC 1.50") << "1AC" << 1.5 << GymGlobalExecution::bonne;
        QTest::newRow("TC 2.25") << "TC" << 2.25 << GymGlobalExecution::bonne;
        QTest::newRow("2BAC 2.50") << "2BAC" << 2.5 << GymGlobalExecution::moyenne;
    }
    void storedRoutineReopens()
    {
        QFETCH(QString, level);
        QFETCH(double, execution);
        QFETCH(GymGlobalExecution, tier);
        RoutineFixture f;
        // The cycle marks by faults: a stored routine keeps its own mode.
        QVERIFY(data::RepositoryHub::instance().evaluationRepository()->setGymExecutionMode(
            f.cycle, GymExecutionMode::Analytic));
        data::GymRoutineEval stored;
        stored.id = 5;
        stored.cycleId = f.cycle;
        stored.studentId = f.student;
        // The two lists go together by position: "Roue" with B, and "C" with C. The second entry
        // is a class without a catalogue element, kept under its letter.
        stored.performedElementIds = {QStringLiteral("Roue"), QStringLiteral("C")};
        stored.difficulties = {QStringLiteral("B"), QStringLiteral("C")};
        stored.familiesCovered = {QStringLiteral("renversements"), QStringLiteral("force")};
        stored.executionMode = GymExecutionMode::Global;
        stored.executionScore = execution;
        auto screen = f.open(f.request(level, stored));
        // Waiting for the cycle's mode gives it the chance to replace the stored one. Compared any
        // earlier, the mode could look right only because the cycle had not been read yet.
        QVERIFY(await(screen->notifier()->loadCycleMode()));
        QCoreApplication::processEvents();
        QCOMPARE(screen->modeChoice()->current(), 1);
        QCOMPARE(screen->notifier()->entry().tier, tier);
        // The tier buttons stand in the order of the enum, so a button's index is the value
        // itself.
        QCOMPARE(screen->tierChoice()->current(), int(tier));
        QCOMPARE(chipTexts(*screen), (QStringList{"1. Roue (B)", "2. C (C)"}));
        QVERIFY(screen->familyChip(GymFamily::renversements)->isChecked());
        QCOMPARE(screen->notifier()->score().executionScore, execution);
    }

    // The mode is set before the screen opens, and the screen picks it up on its own some time
    // after show(), hence the retry. The tier selected at first gives 1.50, three quarters of the
    // 2.00 points.
    void newRoutineTakesTheCycleMode()
    {
        RoutineFixture f;
        QVERIFY(data::RepositoryHub::instance().evaluationRepository()->setGymExecutionMode(
            f.cycle, GymExecutionMode::Global));
        auto screen = f.open(f.request(QStringLiteral("1AC")));
        QTRY_COMPARE(screen->modeChoice()->current(), 1);
        QVERIFY(!screen->tierChoice()->button(1)->isHidden());
        QCOMPARE(screen->sectionPoints(4)->text(), QStringLiteral("1.50 / 2.00 pts"));
    }

    // The teacher's own choice made before the cycle's mode is read is not undone by it.
    void chosenModeOutlivesTheCycleMode()
    {
        RoutineFixture f;
        auto screen = f.open(f.request(QStringLiteral("1AC")));
        screen->modeChoice()->button(1)->click();
        // Awaited after the click, so the cycle's answer comes in when the choice has already been
        // made.
        QVERIFY(await(screen->notifier()->loadCycleMode()));
        QCoreApplication::processEvents();
        QCOMPARE(screen->notifier()->entry().mode, GymExecutionMode::Global);
        QCOMPARE(screen->modeChoice()->current(), 1);
    }

    void saveStoresAndCloses()
    {
        RoutineFixture f;
        // Stays empty unless the callback runs, and keeps what it was given for the comparison
        // with the database. The callback refers to it, so it is declared before the screen.
        std::optional<data::GymRoutineEval> handed;
        auto screen =
            f.open(f.request(QStringLiteral("TC")), [&handed](const data::GymRoutineEval &r) { handed = r; });
        screen->classButton(GymDifficulty::C)->click();
        screen->familyChip(GymFamily::rotations)->click();
        screen->seriesToggle()->click();
        screen->faultButton(GymFault::fall, true)->click();
        QVERIFY(await(screen->saveRoutine()));
        QVERIFY(handed.has_value());
        QCOMPARE(screen->result(), int(QDialog::Accepted));
        QCOMPARE(f.mutations.count, 1);
        // value() returns a default-built evaluation when the student has no row, and the
        // comparison with the handed one then fails.
        const data::GymRoutineEval back =
            data::RepositoryHub::instance().evaluationRepository()->getGymRoutineEvals(f.cycle).value(
                f.student);
        QCOMPARE(back, *handed);
        // A class added by its button is stored with its letter as the element id.
        QCOMPARE(back.performedElementIds, QStringList{"C"});
        QCOMPARE(back.familiesCovered, QStringList{"rotations"});
        QCOMPARE(back.seriesBonus, 0.4);
        QCOMPARE(back.falls, 1);
        // One fall costs 0.50 of the 3.00 points of a TC routine.
        QCOMPARE(back.executionScore, 2.5);
    }

    // Two ways to fail: the database refuses the row, or the request has no cycle to store it
    // under. Each has its own message.
    void failedSaveKeepsTheSheet_data()
    {
        QTest::addColumn<bool>("knownStudent");
        QTest::addColumn<bool>("withCycle");
        QTest::addColumn<QString>("message");
        QTest::newRow("write refused") << false << true << "❌ Erreur lors de l'enregistrement";
        QTest::newRow("no loaded cycle")
            << true << false << "❌ Cycle ou élève introuvable : la prestation n'est pas enregistrée.";
    }
    void failedSaveKeepsTheSheet()
    {
        QFETCH(bool, knownStudent);
        QFETCH(bool, withCycle);
        QFETCH(QString, message);
        RoutineFixture f;
        GymRoutineRequest r = f.request(QStringLiteral("2AC"));
        if (!knownStudent)
            r.student.id = f.student + 100; // no such student: the write fails
        // An id of 0 stands for a cycle that is not loaded.
        if (!withCycle)
            r.cycleId = 0;
        bool handed = false;
        auto screen = f.open(r, [&handed](const data::GymRoutineEval &) { handed = true; });
        screen->classButton(GymDifficulty::A)->click();
        // await() only says that the save has ended. Whether it worked is read from the error
        // label, the callback and the table.
        QVERIFY(await(screen->saveRoutine()));
        QCOMPARE(screen->errorLabel()->text(), message);
        QVERIFY(!screen->errorLabel()->isHidden());
        // The sheet stays open with its one chip and a working save button, so the teacher can try
        // again without entering the routine twice.
        QVERIFY(screen->isVisible());
        QVERIFY(screen->saveButton()->isEnabled());
        QVERIFY(!handed);
        QCOMPARE(f.mutations.count, 0);
        QCOMPARE(screen->chipCount(), 1);
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT count(*) FROM gym_routine_eval")).toInt(), 0);
    }
};

// The class has Q_OBJECT but sits in a .cpp file, so the moc output has to be included here, after
// the class is complete.
ZOZ_TEST_CLASS(TestGymRoutineEval)
#include "tst_GymRoutineEval.moc"

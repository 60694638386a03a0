/*
 * Drives the real DiagnosticScreen over the fixture's database, from the app bar and column layout
 * to whole sessions as a teacher would go through them. A test prepares class, cycle and settings
 * first, then opens the screen, which loads them through its notifier, and acts by tapping cells
 * or clicking buttons. Results are read from the table model, the notifier's state and the tables.
 * Saving and timing end later than the click that starts them, so the tests wait for a condition
 * before they look. The steps inside the timing screens are registered before the click or press
 * that opens them.
 */
#include "DiagnosticFixture.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/StudentGridView.h"
#include "assessment/EvaluationSaveWarningDialog.h"
#include "data/repositories/CourseDureeRepository.h"
#include "diagnostic/DiagnosticEvalNotifier.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "diagnostic/DiagnosticScreen.h"
#include "diagnostic/DiagnosticTableModel.h"
#include "app/widgets/BottomSheet.h"
#include "endurance/LapTimingScreen.h"
#include "endurance/WaveTimingNotifier.h"
#include "endurance/WaveTimingScreen.h"
#include "platform/Preferences.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"
#include "testkit/WhenReady.h"

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zoz;
using namespace zoz::diagnostic;

namespace {

// Does nothing unless ZOZ_SHOTS names a directory, so ordinary runs do not pay for the pause. The
// 100 ms let pending layout and painting finish before the grab. The directory must already exist,
// since saving an image does not create it.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100);
    w->grab().save(dir + QStringLiteral("/diagnostic-") + name + QStringLiteral(".png"));
}

// Flattens each column to one string for comparison: "Produit|min.sec" when there is a second
// line, and just "Niveau Global" when there is none.
QStringList headers(DiagnosticTableModel *model)
{
    QStringList out;
    for (const DiagnosticColumn &c : model->gridColumns())
        out.append(c.subHeader.isEmpty() ? c.header : c.header + u'|' + c.subHeader);
    return out;
}

// Returns the position of the first column of that kind, which is also its column in the model, or
// -1 when there is none. Leaving the sub-criterion at 0 accepts any; descriptor columns need it,
// since there is one for each level of each criterion.
int columnOf(DiagnosticTableModel *model, DiagnosticColumn::Kind kind, qint64 subCriterionId = 0)
{
    const QList<DiagnosticColumn> &columns = model->gridColumns();
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].kind == kind && (subCriterionId == 0 || columns[i].subCriterionId == subCriterionId))
            return i;
    }
    return -1;
}

// Finds the row by student id, because the order of the grid may differ from the order in which
// the fixture created the students. Gives -1 for a student who is not shown.
int rowOf(DiagnosticTableModel *model, qint64 studentId)
{
    for (int r = 0; r < model->students().size(); ++r) {
        if (model->students().at(r).id == studentId)
            return r;
    }
    return -1;
}

// Clicks a cell as a user would. The scroll comes first because visualRect() of a cell outside the
// view lies outside the viewport too. The click goes to the viewport, which receives the mouse
// events of an item view and in whose coordinates the rectangle is given.
void tap(DiagnosticScreen &screen, int row, int column)
{
    app::StudentGridView *grid = screen.grid();
    const QModelIndex index = screen.model()->index(row, column);
    grid->scrollTo(index);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
}

} // namespace

class TestDiagnosticScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<DiagnosticFixture> m_f;

    // Sizes the screen before showing it, so that its first layout already has the width under
    // test, then waits until the notifier has finished loading. The further 20 ms let queued
    // events run, so that the widgets follow the loaded state.
    void open(DiagnosticScreen &screen, int width)
    {
        screen.resize(width, 640);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QTest::qWait(20);
    }

private Q_SLOTS:
    void init() { m_f = std::make_unique<DiagnosticFixture>(); }
    // The screens are locals of the tests, so they are destroyed before the fixture that holds
    // their data.
    void cleanup() { m_f.reset(); }

    // A class without a cycle of its own, while another class has one: its own "no cycle" state,
    // none of the other class's students, nothing saved.
    void noCycleWhileAnotherClassHasOne()
    {
        // Class B's cycle is the bait: the screen for class A must not fall back on it.
        const qint64 other = m_f->cycle(QStringLiteral("Volleyball"), m_f->classB);
        DiagnosticScreen screen({}, m_f->classA, std::nullopt, {});
        open(screen, 900);
        QVERIFY(!screen.notifier()->state().cycle);
        QVERIFY(screen.notice()->isVisible());
        QCOMPARE(screen.notice()->text(),
                 QStringLiteral(
                     "Aucun cycle pour cette classe : créez un cycle pour saisir le Test Diagnostique."));
        // The button is pressed although there is no cycle. Since nothing is expected to happen,
        // there is no condition to wait for, and a fixed pause gives an unwanted write time to
        // show up.
        screen.saveAllButton()->click();
        QTest::qWait(50);
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM diagnostic_eval")) +
                     m_f->count(QStringLiteral("SELECT COUNT(*) FROM athletics_diagnostic_eval")),
                 0);
        // Nor may default criteria have been written into the other class's cycle.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_criterion WHERE cycle_id = ?"),
                            {other}),
                 0);
    }

    // The widths 600 and 599 sit on both sides of the switch: 600 is still the wide layout and 599
    // is the compact one.
    void appBar_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QString>("liveText"); // empty: not shown
        QTest::addColumn<bool>("guide");
        QTest::addColumn<QStringList>("menu"); // empty: no menu button
        QTest::newRow("endurance at 600")
            << "Course en durée" << 600 << false << "⏱ Course en direct" << true << QStringList{};
        // In the compact layout the live button keeps only its icon, and the guide moves from its
        // own button into the menu.
        QTest::newRow("endurance at 599")
            << "Course en durée" << 599 << true << "⏱" << false << QStringList{"Profils & Guide de Course"};
        QTest::newRow("volleyball at 600") << "Volleyball" << 600 << false << "" << false << QStringList{};
        // Compact but with nothing to put in the menu, so the menu button is hidden as well.
        QTest::newRow("volleyball at 599") << "Volleyball" << 599 << true << "" << false << QStringList{};
    }
    // Interpretation and exports stay hidden until their screens exist.
    void appBar()
    {
        QFETCH(QString, sport);
        QFETCH(int, width);
        QFETCH(bool, compact);
        QFETCH(QString, liveText);
        QFETCH(bool, guide);
        QFETCH(QStringList, menu);
        const qint64 cycle = m_f->cycle(sport, m_f->classA);
        DiagnosticScreen screen({}, m_f->classA, cycle, {});
        open(screen, width);
        // isVisible() is true only when the widget and its parents are shown, so these checks make
        // sense only after open().
        QCOMPARE(screen.isCompact(), compact);
        QCOMPARE(screen.liveRaceButton()->isVisible(), !liveText.isEmpty());
        if (!liveText.isEmpty())
            QCOMPARE(screen.liveRaceButton()->text(), liveText);
        QCOMPARE(screen.guideButton()->isVisible(), guide);
        QVERIFY(!screen.interpretationButton()->isVisible());
        QVERIFY(!screen.exportButton()->isVisible());
        QVERIFY(screen.saveAllButton()->isVisible());
        QVERIFY(screen.saveAllButton()->isEnabled());
        QCOMPARE(screen.moreButton()->isVisible(), !menu.isEmpty());
        QStringList entries;
        // An ampersand is doubled in an action's text so that it is not taken for a shortcut
        // marker. text() returns a copy, so undoing this does not alter the action itself.
        for (QAction *a : screen.moreMenu()->actions())
            entries.append(a->text().replace(QStringLiteral("&&"), QStringLiteral("&"))); // as shown
        // Compared only in the compact layout; in the wide one the button is hidden, whatever the
        // menu holds.
        if (compact)
            QCOMPARE(entries, menu);
        // The live button is the one showcase target, and only with its full text: Course en durée
        // at 600 has one, while at 599, or for Volleyball, there is none.
        QCOMPARE(screen.showcaseTargets().size(), !compact && !liveText.isEmpty() ? 1 : 0);
        // The names are the grid's vertical header, and the toolbar fills the corner above them
        // exactly: as wide as the names and as high as the column headers.
        QCOMPARE(screen.grid()->verticalHeader()->width(), DiagnosticScreen::kNameColumnWidth);
        QCOMPARE(screen.toolbar()->geometry().size(),
                 QSize(DiagnosticScreen::kNameColumnWidth, screen.grid()->horizontalHeader()->height()));
    }

    void groupButton_data()
    {
        QTest::addColumn<int>("groups");
        QTest::addColumn<QString>("tooltip");
        QTest::newRow("no group") << 0 << "Former Groupes";
        QTest::newRow("three groups") << 3 << "Groupes (3)";
    }
    void groupButton()
    {
        QFETCH(int, groups);
        QFETCH(QString, tooltip);
        const qint64 cycle = m_f->cycle(QStringLiteral("Volleyball"), m_f->classA);
        if (groups) {
            QStringList stored;
            // Puts one student in each group. For g = 0 this gives the id "g1", the name "Groupe
            // 1" and the first student of class A; the first arg() fills both places of %1.
            for (int g = 0; g < groups; ++g)
                stored.append(
                    QStringLiteral(R"({"id":"g%1","name":"Groupe %1","color":4280191205,"student_ids":[%2]})")
                        .arg(g + 1)
                        .arg(m_f->studentsA[g]));
            // The key holds the class and the cycle, so groups belong to that pair. They are
            // stored before the screen is built, so that it finds them when it opens.
            platform::Preferences::setString(
                QStringLiteral("temp_groups_%1_%2_diag").arg(m_f->classA).arg(cycle),
                u'[' + stored.join(u',') + u']');
        }
        DiagnosticScreen screen({}, m_f->classA, cycle, {});
        open(screen, 900);
        QCOMPARE(screen.groupsButton()->toolTip(), tooltip);
        QCOMPARE(screen.groupsBadge()->isVisible(), groups > 0);
        if (groups) {
            QCOMPARE(screen.groupsBadge()->text(), QString::number(groups));
            QCOMPARE(screen.sortChoice()->current(), 1); // stored groups: group order
            // The letter comes from the group's position and not from its stored name, which is
            // "Groupe 1".
            QCOMPARE(screen.model()->nameRow(0).groupLetter, QStringLiteral("A"));
        }
    }

    // Three laps: "T1" to "T3"; the default criteria speak of control and organisation, which the
    // run scores itself, so only the performance, run and level columns remain.
    void enduranceColumns()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Course de 1000m"), m_f->classA);
        // Starts from the defaults and changes only the lap count for boys; the three "T" columns
        // below follow from it. It is saved for TC, the level of class A, before the screen opens.
        endurance::CourseDureeConfig config = endurance::CourseDureeConfig::defaultsForCycle(cycle);
        config.lapsBoys = 3;
        data::RepositoryHub::instance().courseDureeRepository()->saveCourseDureeConfig(config,
                                                                                       QStringLiteral("TC"));
        DiagnosticScreen screen({}, m_f->classA, cycle, {});
        open(screen, 1200);
        // The order matters as well as the content. No descriptor column may appear in this list,
        // although the class does have default criteria.
        QCOMPARE(headers(screen.model()),
                 (QStringList{"Produit|min.sec", "Arrêts|Nbr", "T1|Passage\n(Durée)", "T2|Passage\n(Durée)",
                              "T3|Passage\n(Durée)", "Vit. Moy.|km/h", "Profil Allure|CV% / Profil",
                              "Niveau Global"}));
        // Three lap columns of 85 each and one width for each of the five others: 795 in all. A
        // column added or resized has to be reflected here.
        QCOMPARE(screen.model()->scrollWidth(), 135 + 3 * 85 + 75 + 85 + 145 + 100);
        // The level is the last column, and without a run it says so instead of showing a level.
        QCOMPARE(screen.model()->index(0, screen.model()->columnCount() - 1).data().toString(),
                 QStringLiteral("Non Évalué"));
    }

    // The number of difficulty columns depends on the school level: three for 3AC, five for 2BAC.
    void gymGrid_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("classes");
        QTest::newRow("3AC") << "3AC" << 3;
        QTest::newRow("2BAC") << "2BAC" << 5;
    }
    void gymGrid()
    {
        QFETCH(QString, level);
        QFETCH(int, classes);
        // A class of its own for each row, since the level is a property of the class.
        const qint64 cls = m_f->classroom(QStringLiteral("G"), level);
        m_f->students(cls, 2, QStringLiteral("G"));
        const qint64 cycle = m_f->cycle(QStringLiteral("Gymnastique au sol"), cls);
        DiagnosticScreen screen({}, cls, cycle, {});
        open(screen, 1200);
        QVERIFY(screen.model()->isGymGrid());
        // The difficulty columns are 72 wide each and the rest is fixed: 3 * 72 + 430 + 140 = 786
        // for 3AC and 930 for 2BAC.
        QCOMPARE(screen.model()->scrollWidth(), classes * 72 + 430 + 140);
        // The difficulty columns come first and are lettered from A, so the last one is "Diff C"
        // with three and "Diff E" with five.
        QCOMPARE(screen.model()->gridColumns().at(classes - 1).subHeader,
                 QStringLiteral("Diff ") + QChar(u'A' + classes - 1));
        QCOMPARE(screen.grid()->horizontalHeader()->height(), 72);
        shot(&screen, QStringLiteral("gym-") + level);
    }

    // Volleyball: picks by tapping the cells, one student left without a pick, the warning, "Enregistrer
    // quand même", then the report in the cycle's journal.
    void volleyballAsATeacher()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Volleyball"), m_f->classA);
        // As returned by the fixture, index 0 is the criterion and 1 to 3 are its levels, so
        // manchette[3] is the column for N3.
        const QList<qint64> manchette = m_f->criterion(cycle, QStringLiteral("Manchette"), 3);
        const QList<qint64> jeu =
            m_f->criterion(cycle, QStringLiteral("Jeu collectif"), 3, QStringLiteral("collective"));
        DiagnosticScreen screen({}, m_f->classA, cycle, {});
        open(screen, 600);
        DiagnosticTableModel *model = screen.model();
        QCOMPARE(model->rowCount(), 3);
        // Five taps for three students and two criteria: the third student gets no pick for the
        // second criterion, which is what the warning has to find.
        tap(screen, 0, columnOf(model, DiagnosticColumn::Kind::descriptor, manchette[3]));
        tap(screen, 0, columnOf(model, DiagnosticColumn::Kind::descriptor, jeu[3]));
        tap(screen, 1, columnOf(model, DiagnosticColumn::Kind::descriptor, manchette[1]));
        tap(screen, 1, columnOf(model, DiagnosticColumn::Kind::descriptor, jeu[1]));
        tap(screen, 2, columnOf(model, DiagnosticColumn::Kind::descriptor, manchette[2]));
        const int level = model->columnCount() - 1;
        // Two picks at level 3 give the top label and two at level 1 the lowest. The third student
        // has a single pick at level 2 and is labelled already.
        QCOMPARE(model->index(0, level).data().toString(), QStringLiteral("Avancé / Confirmé"));
        QCOMPARE(model->index(1, level).data().toString(), QStringLiteral("Débutant"));
        QCOMPARE(model->index(2, level).data().toString(), QStringLiteral("Intermédiaire"));
        const QModelIndex picked =
            model->index(0, columnOf(model, DiagnosticColumn::Kind::descriptor, manchette[3]));
        // What a screen reader hears for the cell: row number, student, criterion, level, and
        // whether it is chosen.
        QCOMPARE(picked.data(Qt::AccessibleTextRole).toString(),
                 QStringLiteral("1. A1, Manchette · N3 : choisi"));
        shot(&screen, QStringLiteral("volleyball-600"));

        // click() returns with the warning open, so the dialog can be fetched and driven directly
        // from here.
        screen.saveAllButton()->click();
        assessment::EvaluationSaveWarningDialog *warning = screen.saveWarning();
        QVERIFY(warning);
        // Only the missing criterion is marked in the third row; the one that was picked is not.
        QVERIFY(model->isMissing(2, jeu[0]));
        QVERIFY(!model->isMissing(2, manchette[0]));
        shot(warning, QStringLiteral("volleyball-warning"));
        warning->saveAnywayButton()->click();
        QVERIFY(testkit::waitUntil([&] {
            return m_f->count(QStringLiteral("SELECT COUNT(*) FROM class_observation WHERE classroom_id = ?"),
                              {m_f->classA}) == 1;
        }));
        // The journal row can be seen in the database before the notifier has finished, so the end
        // of the save is awaited separately.
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isSaving; }));
        // Five rows, one per tap: the missing pick does not produce an empty row.
        QCOMPARE(
            m_f->count(QStringLiteral("SELECT COUNT(*) FROM diagnostic_eval WHERE cycle_id = ?"), {cycle}),
            5);
        screen.resize(599, 640);
        shot(&screen, QStringLiteral("volleyball-599"));
    }

    // Long jump: a jump typed with a decimal comma is saved and shown again on reopening.
    void longJumpAsATeacher()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Saut en longueur"), m_f->classA);
        const QList<qint64> c = m_f->criterion(cycle, QStringLiteral("Impulsion"), 2);
        {
            // The inner scope destroys this screen before the second one opens, so what is shown
            // again can only come from the database.
            DiagnosticScreen screen({}, m_f->classA, cycle, {});
            open(screen, 600);
            DiagnosticTableModel *model = screen.model();
            const int performance = columnOf(model, DiagnosticColumn::Kind::performance);
            QCOMPARE(performance, 0);
            QCOMPARE(model->headerData(performance, Qt::Horizontal).toString(), QStringLiteral("Produit\nm"));
            // One text with a comma and two decimals, one with a single decimal, and one whole
            // number, to follow each through saving and reloading.
            const QStringList jumps{"4,35", "3,9", "4"};
            for (int r = 0; r < 3; ++r) {
                // Goes through the edit role, as a cell editor does; the text is accepted as
                // typed, comma included.
                QVERIFY(model->setData(model->index(r, performance), jumps[r], Qt::EditRole));
                model->chooseCell(model->index(r, columnOf(model, DiagnosticColumn::Kind::descriptor, c[2])));
            }
            shot(&screen, QStringLiteral("longjump-600"));
            screen.saveAllButton()->click();
            // Each student has both a jump and a pick, so the save starts at once without a
            // warning.
            QVERIFY(!screen.saveWarning());
            QVERIFY(testkit::waitUntil([&] {
                return m_f->count(QStringLiteral(
                                      "SELECT COUNT(*) FROM athletics_diagnostic_eval WHERE cycle_id = ?"),
                                  {cycle}) == 3;
            }));
            // The save must be over before the scope ends and takes the screen and its notifier
            // with it.
            QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isSaving; }));
        }
        DiagnosticScreen again({}, m_f->classA, cycle, {});
        open(again, 599);
        // The text is rebuilt from the stored number, so "4,35" comes back as "4.35" and "4" as
        // "4.0".
        QCOMPARE(again.notifier()->state().performanceFields.value(m_f->studentsA[0]),
                 QStringLiteral("4.35"));
        QCOMPARE(again.notifier()->state().performanceFields.value(m_f->studentsA[2]), QStringLiteral("4.0"));
        QCOMPARE(again.model()->index(0, 0).data().toString(), QStringLiteral("4.35"));
        shot(&again, QStringLiteral("longjump-reopened-599"));
    }

    // Endurance: one runner timed with the lap sheet from his row; his label becomes a level.
    void enduranceAsATeacher()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Course en durée"), m_f->classA);
        const qint64 boy = m_f->studentsA[0];
        // Another runner already has a run, five laps of 50 s that add up to 250 s. He shows a
        // level from the start, next to the boy who has none.
        m_f->run(cycle, m_f->studentsA[1], 250.0, QStringLiteral("[50, 50, 50, 50, 50]"), 1);
        DiagnosticScreen screen({}, m_f->classA, cycle, {});
        open(screen, 600);
        DiagnosticTableModel *model = screen.model();
        const int level = model->columnCount() - 1;
        QCOMPARE(model->index(rowOf(model, boy), level).data().toString(), QStringLiteral("Non Évalué"));
        QVERIFY(
            model->index(rowOf(model, m_f->studentsA[1]), level).data().toString().startsWith(u"Niveau "));

        // Set by the steps once the times are typed, which proves that the lap sheet really opened
        // and was used.
        bool typed = false;
        endurance::LapTimingScreen *sheet = nullptr;
        // Registered before the cell is pressed, as the sheet appears as a result of the press.
        // The first function looks for the sheet until its form is shown and keeps it in the
        // shared variable; the second then uses it. Both capture locals by reference, which stay
        // alive because the test waits for typed below.
        testkit::whenReady(
            &screen,
            [&] {
                // The sheet is a window of its own, so it is searched among the top-level widgets
                // and not among the children of the screen.
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (auto *s = qobject_cast<endurance::LapTimingScreen *>(w); s && s->isFormShown())
                        sheet = s;
                }
                return sheet != nullptr;
            },
            [&] {
                // These are times of passage counted from the start, not lap durations: the last
                // one, 5:35, is the whole run and becomes the performance "05:35".
                const QStringList times{"1:05", "2:12", "3:20", "4:28", "5:35"};
                for (int i = 0; i < times.size(); ++i)
                    QTest::keyClicks(sheet->lapField(i), times[i]);
                typed = true;
                sheet->saveButton()->click();
            });
        // Pressed as a screen reader or a click does.
        screen.grid()->pressCell(
            model->index(rowOf(model, boy), columnOf(model, DiagnosticColumn::Kind::stops)));
        QVERIFY(testkit::waitUntil([&] { return typed; }));
        // The run reaches the notifier after the sheet has saved it, so its arrival is awaited
        // before the row is read.
        QVERIFY(testkit::waitUntil([&] { return screen.notifier()->state().diagnosticRuns.contains(boy); }));
        QCOMPARE(screen.notifier()->state().performanceFields.value(boy), QStringLiteral("05:35"));
        const QString label = model->index(rowOf(model, boy), level).data().toString();
        // Prints the label on failure, which shows what stood there instead of a level.
        QVERIFY2(label.startsWith(u"Niveau "), qPrintable(label));
        shot(&screen, QStringLiteral("endurance-600"));
        screen.resize(599, 640);
        // Scrolls to the far right so that the level column, the last one, is in the picture.
        screen.grid()->horizontalScrollBar()->setValue(screen.grid()->horizontalScrollBar()->maximum());
        shot(&screen, QStringLiteral("endurance-599-levels"));
    }

    // "Course en direct": a wave of the three runners over two laps; every row then shows a level.
    void waveAsATeacher()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Course en durée"), m_f->classA);
        endurance::CourseDureeConfig config =
            endurance::CourseDureeConfig::defaultsForLevel(cycle, QStringLiteral("TC"));
        config.lapsBoys = 2;
        // The work is handed to the hub with its own copy of the config, and the future is waited
        // for, so the two laps are stored before the screen loads.
        data::RepositoryHub::instance()
            .run([config](data::RepositoryHub &hub) {
                hub.courseDureeRepository()->saveCourseDureeConfig(config, QStringLiteral("TC"));
            })
            .waitForFinished();
        DiagnosticScreen screen({}, m_f->classA, cycle, {});
        open(screen, 600);
        // Set just before the results are saved. A check that fails inside the steps returns from
        // them early and leaves this false, which then fails the wait further down.
        bool drove = false;
        endurance::WaveTimingScreen *live = nullptr;
        testkit::whenReady(
            &screen,
            [&] {
                // Unlike the lap sheet, the race is a descendant of the screen. It counts as ready
                // only once its composer, where the wave is put together, is open.
                live = screen.findChild<endurance::WaveTimingScreen *>();
                return live && live->composer();
            },
            [&] {
                QPushButton *validate = nullptr;
                // The button is found by its text, whose number also shows that the three runners
                // are already in the wave without being chosen one by one.
                for (QPushButton *b : live->composer()->findChildren<QPushButton *>()) {
                    if (b->text() == u"Valider la Vague (3 coureurs)")
                        validate = b;
                }
                QVERIFY(validate);
                validate->click();
                // The race can be started only once the composer is gone.
                QVERIFY(testkit::waitUntil([&] { return !live->composer(); }));
                live->stateButton()->click(); // DÉPART
                for (int lap = 0; lap < 2; ++lap) {
                    // A pause before each round leaves some measurable time between the start and
                    // the first passage, and between the two passages.
                    QTest::qWait(60);
                    for (qint64 id : m_f->studentsA)
                        live->lapButton(id)->click();
                }
                // The wave may end by itself once every runner is in.
                QTest::qWait(20);
                // The end is asked for only if the dialog is not there yet, so both ways of
                // finishing lead to the same dialog.
                if (!live->endDialog())
                    live->endWaveButton()->click();
                QVERIFY(live->endDialog());
                QPushButton *save = nullptr;
                for (QPushButton *b : live->endDialog()->findChildren<QPushButton *>()) {
                    if (b->text() == u"Enregistrer les résultats")
                        save = b;
                }
                QVERIFY(save);
                drove = true;
                save->click();
            });
        screen.liveRaceButton()->click();
        QVERIFY(!drove); // the click returned before the race opened
        QVERIFY(testkit::waitUntil([&] { return drove; }));
        // Waits for both conditions: the loading is over and the three runs have reached the
        // state. One alone could hold before the saved results are shown.
        QVERIFY(testkit::waitUntil([&] {
            return !screen.notifier()->state().isLoading &&
                   screen.notifier()->state().diagnosticRuns.size() == 3;
        }));
        DiagnosticTableModel *model = screen.model();
        for (int r = 0; r < 3; ++r)
            QVERIFY(model->index(r, model->columnCount() - 1).data().toString().startsWith(u"Niveau "));
        screen.grid()->horizontalScrollBar()->setValue(screen.grid()->horizontalScrollBar()->maximum());
        shot(&screen, QStringLiteral("wave-levels-600"));
    }
};

// As the class is declared in this .cpp file, its moc output has to be included after it.
ZOZ_TEST_CLASS(TestDiagnosticScreen)
#include "tst_DiagnosticScreen.moc"

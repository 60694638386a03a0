/*
 * Checks that endurance runs reach the summative grid by two routes: a row already stored when the
 * screen loads, and a lap timing sheet filled in by the test. Both slots build a fixture database,
 * open an AssessmentScreen on it and wait for its load to end before reading anything. The sheet
 * is driven by a callback registered with whenReady before the call that opens it, because the
 * test function cannot type while that call is still running. Results are then read back through
 * the notifier's state, the model's display text or the scoring dialog's field.
 */
#include "SummativeFixture.h"
#include "app/widgets/StudentGridView.h"
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/AssessmentScreen.h"
#include "assessment/AssessmentTableModel.h"
#include "assessment/SummativeScoringDialog.h"
#include "endurance/LapTimingScreen.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"
#include "testkit/WhenReady.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zoz;
using namespace zoz::assessment;

namespace {

// Saves a picture of the widget as a PNG, but only when ZOZ_SHOTS names a folder. The folder must
// already exist, since QPixmap::save does not create one.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    // Returning before the wait keeps an ordinary run from paying the delay for each picture.
    if (dir.isEmpty())
        return;
    // Runs the event loop for a moment so that pending layout and paint events are handled before
    // the grab.
    QTest::qWait(100);
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Finds a score column by its exact header text. The position in scoreColumns() is used directly
// as the model's column number, and -1 means no such header; the caller checks for that before it
// reads cells.
int columnOf(AssessmentTableModel *model, const QString &header)
{
    for (int c = 0; c < model->scoreColumns().size(); ++c) {
        if (model->scoreColumns()[c].header == header)
            return c;
    }
    return -1;
}

} // namespace

class TestEnduranceColumns : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The grid's endurance columns from the stored runs; a lap timing saved from the grid shows
    // its time, laps, speed and profile at once.
    void runsInTheGrid()
    {
        SummativeFixture f;
        const qint64 cycle = f.cycle(QStringLiteral("Course en durée"), f.classA);
        const qint64 boy = f.studentsA[0];
        const qint64 girl = f.studentsA[1];
        // The gender and the stored run are written before the screen is built, so that its first
        // load already finds them.
        f.db().execute(QStringLiteral("UPDATE student SET gender = 'F' WHERE id = ?"), {girl});
        f.insert(QStringLiteral("course_duree_eval"),
                 {{QStringLiteral("cycle_id"), cycle},
                  {QStringLiteral("student_id"), girl},
                  {QStringLiteral("eval_type"), QStringLiteral("bilan")},
                  {QStringLiteral("total_time_seconds"), 187.34},
                  {QStringLiteral("lap_times_json"), QStringLiteral("[62.44, 61.8, 63.1]")},
                  {QStringLiteral("stops_count"), 1}});
        AssessmentScreen screen({}, f.classA, cycle, {});
        screen.resize(1300, 700);
        screen.show();
        // The load is asynchronous: columns and cells are looked up only once isLoading has
        // dropped.
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QVERIFY(screen.guideButton()->isVisible());
        AssessmentTableModel *model = screen.model();
        const int stops = columnOf(model, QStringLiteral("Arrêts"));
        const int t1 = columnOf(model, QStringLiteral("T1"));
        const int t4 = columnOf(model, QStringLiteral("T4"));
        const int speed = columnOf(model, QStringLiteral("Vit. Moy."));
        const int profile = columnOf(model, QStringLiteral("Profil Allure"));
        // A missing header fails here, rather than later as a puzzling mismatch of cell text.
        QVERIFY(stops >= 0 && t1 >= 0 && t4 >= 0 && speed >= 0 && profile >= 0);
        // Without criteria of its own the cycle shows no stand-ins: the run scores itself.
        QVERIFY(screen.notifier()->marks()->state().criteria.isEmpty());
        // Reads the display text at the moment of the call, so the same lambda serves before and
        // after the save. The column numbers are kept as well, which relies on the save leaving
        // the column layout unchanged.
        const auto cell = [&](int row, int column) { return model->index(row, column).data().toString(); };
        QCOMPARE(cell(1, stops), QStringLiteral("1"));
        // A passage cell shows the running time, then the lap's own time in brackets. For the
        // first lap both are 62.44 s, shown as 01:02.
        QCOMPARE(cell(1, t1), QStringLiteral("01:02\n(01:02)"));
        // Three laps are stored, so T4 has no passage and shows a long dash. A student without a
        // run shows a plain hyphen instead, as row 0 does.
        QCOMPARE(cell(1, t4), QStringLiteral("—"));
        // 11.5 fits 600 m in 187.34 s: 600 / 187.34 × 3.6 is about 11.53, which means 200 m for
        // each of the three laps.
        QCOMPARE(cell(1, speed), QStringLiteral("11.5"));
        QCOMPARE(cell(1, profile), QStringLiteral("Métronome"));
        QCOMPARE(cell(0, t1), QStringLiteral("-"));
        QCOMPARE(cell(0, profile), QStringLiteral("-"));

        // The boy's run, typed in the sheet opened from his row.
        bool typed = false;
        // Set by the readiness check and used by the action that follows it; both lambdas capture
        // it by reference.
        endurance::LapTimingScreen *sheet = nullptr;
        testkit::whenReady(
            &screen,
            [&] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    // A sheet whose form is not shown yet does not count, because the action types
                    // into the lap fields straight away.
                    if (auto *s = qobject_cast<endurance::LapTimingScreen *>(w); s && s->isFormShown())
                        sheet = s;
                }
                return sheet != nullptr;
            },
            [&] {
                // The times are running totals, not lap times: 1:05, 2:12, 3:20, 4:28 and 5:35
                // make laps of 65, 67, 68, 68 and 67 s.
                const QStringList times{"1:05", "2:12", "3:20", "4:28", "5:35"};
                for (int i = 0; i < times.size(); ++i)
                    QTest::keyClicks(sheet->lapField(i), times[i]);
                // Set before the click, so the flag says that the typing was reached, not that the
                // save succeeded.
                typed = true;
                sheet->saveButton()->click();
            });
        // The callback has to be registered by now: typed is checked as soon as this call returns,
        // so the sheet must be filled in while it runs.
        QVERIFY(screen.openLapTiming(boy));
        QVERIFY(typed);
        // The saved run reaches the screen's state through the event loop, hence a wait before the
        // cells are compared.
        QVERIFY(
            testkit::waitUntil([&] { return screen.notifier()->state().enduranceResults.contains(boy); }));
        QCOMPARE(screen.notifier()->state().performanceEntries.value(boy), QStringLiteral("05:35"));
        QCOMPARE(cell(0, stops), QStringLiteral("0"));
        // The fourth passage is 4:28 and the third 3:20, which leaves 1:08 for the lap.
        QCOMPARE(cell(0, t4), QStringLiteral("04:28\n(01:08)"));
        // 1000 m in 335 s gives 1000 / 335 × 3.6, about 10.75 and shown as 10.7; the distance is
        // again 200 m a lap.
        QCOMPARE(cell(0, speed), QStringLiteral("10.7"));
        QCOMPARE(cell(0, profile), QStringLiteral("Métronome"));
        shot(&screen, QStringLiteral("lap-6-grid-endurance"));
    }

    // "Fiche Course" in the per-student dialog opens the lap timing; once it saved, the dialog
    // shows the run's time.
    void runSheetFromTheScoringDialog()
    {
        SummativeFixture f;
        const qint64 cycle = f.cycle(QStringLiteral("Course en durée"), f.classA);
        const qint64 boy = f.studentsA[0];
        AssessmentScreen screen({}, f.classA, cycle, {});
        screen.resize(1300, 700);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        const auto student = std::find_if(screen.notifier()->state().students.cbegin(),
                                          screen.notifier()->state().students.cend(),
                                          [&](const data::StudentRecord &r) { return r.id == boy; });
        QVERIFY(student != screen.notifier()->state().students.cend());
        SummativeScoringDialog *dialog = screen.openScoringDialog(*student);
        QVERIFY(dialog);
        // isVisibleTo asks whether the button would show along with its dialog, so the check does
        // not depend on the dialog being on screen already.
        QVERIFY(dialog->runSheetButton()->isVisibleTo(dialog));

        bool saved = false;
        endurance::LapTimingScreen *sheet = nullptr;
        testkit::whenReady(
            &screen,
            [&] {
                for (QWidget *w : QApplication::topLevelWidgets()) {
                    if (auto *s = qobject_cast<endurance::LapTimingScreen *>(w); s && s->isFormShown())
                        sheet = s;
                }
                return sheet != nullptr;
            },
            [&] {
                const QStringList times{"1:05", "2:12", "3:20", "4:28", "5:35"};
                for (int i = 0; i < times.size(); ++i)
                    QTest::keyClicks(sheet->lapField(i), times[i]);
                // Raised before the save click, so it marks the end of typing. The wait on the
                // performance field further down is what proves that the run was stored and handed
                // back.
                saved = true;
                sheet->saveButton()->click();
            });
        dialog->runSheetButton()->click();
        QVERIFY(!saved); // the click returns before the sheet opens
        // Waiting runs the event loop, which lets the sheet open and the callback fill it in.
        QVERIFY(testkit::waitUntil([&] { return saved; }));
        QVERIFY(testkit::waitUntil([&] { return dialog->performanceField()->text() == u"05:35"; }));
        dialog->close();
    }
};

ZOZ_TEST_CLASS(TestEnduranceColumns)
#include "tst_EnduranceColumns.moc"

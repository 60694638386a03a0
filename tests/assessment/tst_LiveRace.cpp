/*
 * Drives the live wave timing screen, first from the summative screen and then on its own. The
 * long scenario stores a two-lap setup, runs a wave of four through start, pause, abandon and
 * manual end, and checks the statuses and laps that come back to the grid. Because openLiveRace
 * returns only when the race is over, its script is queued on a timer and runs inside that call.
 * The two shorter slots build the screen directly to check that the photo picker opens after the
 * click has returned and that leaving needs a confirmation.
 */
#include "SummativeFixture.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/ConfirmDialog.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/AssessmentScreen.h"
#include "data/repositories/CourseDureeRepository.h"
#include "endurance/WaveTimingNotifier.h"
#include "endurance/WaveTimingScreen.h"
#include "platform/ui/FileDialogs.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zoz;
using namespace zoz::assessment;
using endurance::WaveTimingScreen;

namespace {

// Pictures are taken only with ZOZ_SHOTS set. window() makes the grab cover the whole window even
// if a child widget is passed.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    QTest::qWait(100);
    w->window()->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Searches the whole widget tree below root for an exact caption. Hidden buttons are skipped, so a
// page not on screen cannot supply the match; null means that none is showing.
QPushButton *buttonNamed(QWidget *root, const QString &text)
{
    for (QPushButton *b : root->findChildren<QPushButton *>()) {
        if (b->text() == text && b->isVisible())
            return b;
    }
    return nullptr;
}

// A closed dialog may stay among the children until it is deleted, so only a visible one counts.
// exitAsksFirst depends on this when it asks for a second confirmation after cancelling the first.
app::ConfirmDialog *openConfirm(QWidget *root)
{
    for (app::ConfirmDialog *d : root->findChildren<app::ConfirmDialog *>()) {
        if (d->isVisible())
            return d;
    }
    return nullptr;
}

// Counts the file pickers asked for and answers "cancelled".
class CountingFileDialogs final : public platform::FileDialogs
{
public:
    // Lets a test tell "not asked yet" from "asked once": it is compared with 0 right after the
    // click and with 1 after events have run.
    int asked = 0;
    std::optional<platform::PickedFile> pickFile(QWidget *, const platform::FilePickRequest &) override
    {
        ++asked;
        return std::nullopt;
    }
};

} // namespace

class TestLiveRace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // "Course en direct" on an endurance cycle of two laps: a wave of four, one abandon, two
    // finishers and a girl still on the track when the wave is ended by hand; the grid then
    // shows every run.
    void waveFromTheSummativeScreen()
    {
        SummativeFixture f;
        const qint64 cycle = f.cycle(QStringLiteral("Course en durée"), f.classA);
        QList<qint64> ids = f.studentsA;
        // The extra student brings the class to four, the number that the composer must preselect.
        ids.append(f.students(f.classA, 1, QStringLiteral("D")));
        const qint64 a = ids[0], girl = ids[1], quitter = ids[2], d = ids[3];
        f.db().execute(QStringLiteral("UPDATE student SET gender = 'F' WHERE id = ?"), {girl});
        f.db().execute(QStringLiteral("UPDATE student SET numero = '4' WHERE id = ?"), {d});
        endurance::CourseDureeConfig config =
            endurance::CourseDureeConfig::defaultsForLevel(cycle, QStringLiteral("TC"));
        // Two laps for boys and girls alike, so a runner with two laps has finished and one with a
        // single lap has not.
        config.lapsBoys = 2;
        config.lapsGirls = 2;
        // The job holds its own copy of the config, and waiting for it makes sure the setup is
        // stored before the screen opens.
        data::RepositoryHub::instance()
            .run([config](data::RepositoryHub &hub) {
                hub.courseDureeRepository()->saveCourseDureeConfig(config, QStringLiteral("TC"));
            })
            .waitForFinished();

        AssessmentScreen screen({}, f.classA, cycle, {});
        screen.resize(1200, 760);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QVERIFY(screen.liveRaceButton()->isVisible());

        // A failed QVERIFY inside the lambda leaves only the lambda. This flag, set just before
        // the last click, tells the outer function that the script got that far.
        bool drove = false;
        // Queued before openLiveRace is called; the timer fires once the event loop runs inside
        // that call.
        QTimer::singleShot(0, &screen, [&] {
            WaveTimingScreen *live = nullptr;
            // The live screen is looked up as a child of the summative screen, and the script goes
            // on only when its composer exists too.
            QVERIFY(testkit::waitUntil([&] {
                live = screen.findChild<WaveTimingScreen *>();
                return live && live->composer();
            }));
            endurance::WaveTimingNotifier *n = live->notifier();
            QCOMPARE(n->state().selected.size(), 4);
            shot(live, QStringLiteral("wave-1-composer"));
            // The caption carries the number of runners, so finding the button also checks the
            // count.
            QPushButton *validate =
                buttonNamed(live->composer(), QStringLiteral("Valider la Vague (4 coureurs)"));
            QVERIFY(validate);
            validate->click();
            QVERIFY(testkit::waitUntil([&] { return !live->composer(); }));
            QCOMPARE(live->titleLabel()->text(), QStringLiteral("Suivi Course Vague 1 · 4 coureurs"));
            // Before the start the clock shows no time and laps cannot be recorded.
            QCOMPARE(live->clockLabel()->text(), QStringLiteral("--:--"));
            QVERIFY(!live->lapButton(a)->isEnabled());

            // One button serves for start, pause and resume. Its caption names what the next click
            // will do, so it reads PAUSE while the clock runs and REPRENDRE while it is stopped.
            live->stateButton()->click(); // DÉPART
            QCOMPARE(live->stateButton()->text(), QStringLiteral("PAUSE"));
            // The line-up is locked once the wave has started.
            QVERIFY(!live->changeRunnersButton()->isEnabled());
            // Lets some time pass on the clock before the first laps are recorded.
            QTest::qWait(80);
            live->lapButton(a)->click();
            live->lapButton(girl)->click();
            live->stopButton(girl)->click();
            QCOMPARE(live->stopButton(girl)->text(), QStringLiteral("Arrêt (1)"));
            live->stateButton()->click(); // PAUSE
            QCOMPARE(live->stateButton()->text(), QStringLiteral("REPRENDRE"));
            // Laps are refused during a pause.
            QVERIFY(!live->lapButton(d)->isEnabled());
            live->stateButton()->click(); // REPRENDRE
            QTest::qWait(80);
            // One lap before giving up, so that the stored run can be checked for keeping the laps
            // already covered.
            live->lapButton(quitter)->click();
            live->abandonButton(quitter)->click();
            app::ConfirmDialog *confirm = nullptr;
            // The confirmation opens some time after the click. The predicate stores the pointer
            // as it tests it, ready for the next line.
            QVERIFY(testkit::waitUntil([&] { return (confirm = openConfirm(live)) != nullptr; }));
            confirm->confirmButton()->click();
            // The runner's abandon button no longer exists once the abandon has been confirmed.
            QVERIFY(testkit::waitUntil([&] { return live->abandonButton(quitter) == nullptr; }));
            live->lapButton(d)->click();
            QTest::qWait(60);
            live->lapButton(a)->click(); // a's second lap: finished
            live->lapButton(d)->click(); // finished
            // With two laps to run, a and d have finished and the quitter is out, which makes
            // three arrived. The girl has one lap and is the only one left on the track.
            QCOMPARE(live->sectionLabel(false)->text(), QStringLiteral("COUREURS EN PISTE (1)"));
            QCOMPARE(live->sectionLabel(true)->text(), QStringLiteral("COUREURS TERMINÉS / ARRIVÉS (3)"));
            // One runner is still out, so the end dialog must not have opened by itself.
            QVERIFY(!live->endDialog());
            shot(live, QStringLiteral("wave-2-running"));

            live->endWaveButton()->click();
            QVERIFY(live->endDialog());
            QVERIFY(n->state().running); // the clock runs on behind the dialog
            shot(live->endDialog(), QStringLiteral("wave-3-end-dialog"));
            QPushButton *save = buttonNamed(live->endDialog(), QStringLiteral("Enregistrer les résultats"));
            QVERIFY(save);
            // Set before the click, because saving ends the live screen and with it the call that
            // the test is waiting in.
            drove = true;
            save->click();
        });
        QVERIFY(screen.openLiveRace());
        QVERIFY(drove);
        // The screen loads again after the race, so both conditions are needed: loading has ended
        // and all four runs are there.
        QVERIFY(testkit::waitUntil([&] {
            return !screen.notifier()->state().isLoading &&
                   screen.notifier()->state().enduranceResults.size() == 4;
        }));
        const auto runs = screen.notifier()->state().enduranceResults;
        QCOMPARE(runs.value(a).status, QStringLiteral("completed"));
        QCOMPARE(runs.value(d).status, QStringLiteral("completed"));
        QCOMPARE(runs.value(quitter).status, QStringLiteral("dnf"));
        QCOMPARE(runs.value(quitter).lapTimes.size(), 1);
        // She had one lap of two when the wave was ended by hand, so her run counts as not
        // finished, yet its lap and its stop are kept.
        QCOMPARE(runs.value(girl).status, QStringLiteral("dnf"));
        QCOMPARE(runs.value(girl).stopsCount, 1);
        QCOMPARE(runs.value(girl).lapTimes.size(), 1);
        QVERIFY(!screen.notifier()->state().performanceEntries.value(a).isEmpty());
        shot(&screen, QStringLiteral("wave-4-grid"));
    }

    // A click on a runner's photo returns before the file dialog opens.
    void photoClickReturnsBeforeThePicker()
    {
        SummativeFixture f;
        const qint64 cycle = f.cycle(QStringLiteral("Course en durée"), f.classA);
        // Declared before the screen, which holds a pointer to it, so that it is destroyed after
        // the screen.
        CountingFileDialogs files;
        endurance::WaveTimingRequest request;
        request.cycleId = cycle;
        request.classroomId = f.classA;
        WaveTimingScreen live(request, {.files = &files});
        live.resize(1000, 700);
        live.show();
        QVERIFY(testkit::waitUntil([&] { return live.composer() != nullptr; }));
        QPushButton *validate = nullptr;
        // Matched by the start of the caption, since the number of runners does not matter here.
        for (QPushButton *b : live.composer()->findChildren<QPushButton *>()) {
            if (b->text().startsWith(QStringLiteral("Valider la Vague")))
                validate = b;
        }
        QVERIFY(validate);
        validate->click();
        QVERIFY(testkit::waitUntil([&] { return !live.composer(); }));
        QWidget *photo = nullptr;
        // Runner photos are recognised by their studentId property. Whichever visible one comes
        // last will do.
        QVERIFY(testkit::waitUntil([&] {
            for (QWidget *w : live.findChildren<QWidget *>()) {
                if (w->property("studentId").isValid() && w->isVisible())
                    photo = w;
            }
            return photo != nullptr;
        }));
        QTest::mouseClick(photo, Qt::LeftButton);
        // Checked before any event is processed: a picker opened within the click would already
        // have counted 1.
        QCOMPARE(files.asked, 0);
        QVERIFY(testkit::waitUntil([&] { return files.asked == 1; }));
    }

    // Leaving asks first; "Continuer la course" keeps the screen open.
    void exitAsksFirst()
    {
        SummativeFixture f;
        const qint64 cycle = f.cycle(QStringLiteral("Course en durée"), f.classA);
        endurance::WaveTimingRequest request;
        request.cycleId = cycle;
        request.classroomId = f.classA;
        WaveTimingScreen live(request);
        live.show();
        QVERIFY(testkit::waitUntil([&] { return live.composer() != nullptr; }));
        // The composer is closed without validating a wave, so the question on leaving is tested
        // before any race has started.
        live.composer()->close();
        live.backButton()->click();
        app::ConfirmDialog *confirm = nullptr;
        QVERIFY(testkit::waitUntil([&] { return (confirm = openConfirm(&live)) != nullptr; }));
        QCOMPARE(confirm->cancelButton()->text(), QStringLiteral("Continuer la course"));
        confirm->cancelButton()->click();
        // That nothing happens cannot be waited for, so the loop simply runs briefly to give a
        // wrongly closing screen time to disappear.
        QTest::qWait(20);
        QVERIFY(live.isVisible());
        live.backButton()->click();
        QVERIFY(testkit::waitUntil([&] { return (confirm = openConfirm(&live)) != nullptr; }));
        QCOMPARE(confirm->confirmButton()->text(), QStringLiteral("Quitter"));
        confirm->confirmButton()->click();
        QVERIFY(testkit::waitUntil([&] { return !live.isVisible(); }));
        // Leaving by this way reports Rejected, the result for a screen left without saving.
        QCOMPARE(live.result(), int(QDialog::Rejected));
    }
};

ZOZ_TEST_CLASS(TestLiveRace)
#include "tst_LiveRace.moc"

/*
 * Saves the same run three times, through the lap sheet, the summative screen and the lap sheet
 * again, and checks that the athletics marks stay the same. It works on notifiers alone, without
 * any widget, and reads the marks straight from the athletics_eval table after each save. The data
 * rows cover an even run, a run with stops and a teacher's criterion, and an abandoned run, which
 * must leave no row at all. The values stored by the first save are the reference for the other
 * two.
 */
#include "SummativeFixture.h"
#include "assessment/AssessmentNotifier.h"
#include "endurance/LapTimingNotifier.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using testkit::await;

namespace {

// The scores of a student's athletics row, or an empty list without one.
QList<double> athleticsRow(SummativeFixture &f, qint64 cycle, qint64 student)
{
    // The scores are returned in the order individual, collective, total; the test compares
    // positions 0 and 1 with the two parts shown in the grid, so the order must be kept.
    const data::Rows rows = f.db().query(
        QStringLiteral("SELECT individual_score, collective_score, total_score FROM athletics_eval WHERE "
                       "cycle_id = ? AND student_id = ?"),
        {cycle, student});
    // An empty list stays distinct from a row of zeros, which is how the abandoned run is told
    // apart.
    if (rows.isEmpty())
        return {};
    return {rows.first().value(QStringLiteral("individual_score")).toDouble(),
            rows.first().value(QStringLiteral("collective_score")).toDouble(),
            rows.first().value(QStringLiteral("total_score")).toDouble()};
}

} // namespace

// A timed run's mark does not depend on the screen that saved it last: the lap sheet, then the
// summative screen's "Enregistrer tout", then the lap sheet again leave one row.
class TestRunMarks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void oneMarkWhicheverSaves_data()
    {
        QTest::addColumn<QStringList>("passages");
        QTest::addColumn<int>("stops");
        QTest::addColumn<bool>("abandoned");
        QTest::addColumn<bool>("teacherCriterion"); // a 2-point criterion the student holds
        // Running totals, not lap times: five laps of exactly 36 s end at 3:00.
        const QStringList even{"0:36", "1:12", "1:48", "2:24", "3:00"};
        QTest::newRow("even run without a stop") << even << 0 << false << false;
        QTest::newRow("two stops and the teacher's criterion") << even << 2 << false << true;
        QTest::newRow("abandoned") << QStringList{"0:36", "1:12"} << 0 << true << false;
    }
    void oneMarkWhicheverSaves()
    {
        QFETCH(QStringList, passages);
        QFETCH(int, stops);
        QFETCH(bool, abandoned);
        QFETCH(bool, teacherCriterion);
        SummativeFixture f;
        const qint64 cycle = f.cycle(QStringLiteral("Course en durée"));
        const qint64 boy = f.studentsA[0];
        // Inserted before any notifier loads, so that the first save already counts the criterion.
        if (teacherCriterion) {
            // Its label speaks of control: still the teacher's, shown and counted.
            const qint64 criterion =
                f.insert(QStringLiteral("assessment_criterion"),
                         {{QStringLiteral("cycle_id"), cycle},
                          {QStringLiteral("school_level"), QStringLiteral("TC")},
                          {QStringLiteral("label"), QStringLiteral("Maîtrise de l'allure")},
                          {QStringLiteral("max_points"), 2.0}});
            // Ends up as the id of the last level inserted, N2 with 2 points, which is the one the
            // student is then given.
            qint64 top = 0;
            for (int level = 1; level <= 2; ++level)
                top = f.insert(QStringLiteral("assessment_sub_criterion"),
                               {{QStringLiteral("criterion_id"), criterion},
                                {QStringLiteral("label"), QStringLiteral("N%1").arg(level)},
                                {QStringLiteral("points"), 1.0 * level},
                                {QStringLiteral("practice_level"), level}});
            f.insert(QStringLiteral("assessment_eval"), {{QStringLiteral("cycle_id"), cycle},
                                                         {QStringLiteral("student_id"), boy},
                                                         {QStringLiteral("sub_criterion_id"), top},
                                                         {QStringLiteral("points_earned"), 2.0}});
        }
        endurance::LapTimingRequest request;
        request.cycleId = cycle;
        request.classroomId = f.classA;
        request.schoolLevel = QStringLiteral("TC");
        request.student.id = boy;
        request.student.classroomId = f.classA;
        request.student.name = QStringLiteral("A1");
        request.student.gender = QStringLiteral("M");
        // Each call uses a new notifier, so it starts from what is stored. With typeRun false
        // nothing is entered, and the save writes back what load() found.
        const auto lapSheetSave = [&](bool typeRun) {
            endurance::LapTimingNotifier lap(request);
            QVERIFY(await(lap.load()));
            // Typed only after the load has finished, so that loaded values cannot replace the
            // entries.
            if (typeRun) {
                for (int i = 0; i < passages.size(); ++i)
                    lap.setLapText(i, passages[i]);
                lap.setStops(stops);
                lap.setDnf(abandoned);
            }
            QFuture<endurance::LapTimingNotifier::SaveOutcome> saved = lap.saveRun();
            QVERIFY(await(saved));
            // A finished future is not yet a successful save; the outcome carries its own flag and
            // a message for the failure report.
            QVERIFY2(saved.result().saved, qPrintable(saved.result().message));
        };

        lapSheetSave(true);
        const QList<double> afterLapSheet = athleticsRow(f, cycle, boy);
        // An abandoned run must have no athletics row, and any other run must have one.
        QCOMPARE(afterLapSheet.isEmpty(), abandoned);

        assessment::AssessmentNotifier summative(f.classA, cycle);
        QVERIFY(await(summative.load()));
        // Worked out before the summative save, so it holds what the grid shows from the lap
        // sheet's data alone.
        const assessment::ScoreRow shown =
            assessment::scoreRow(summative.scoreInputs(), summative.state().students.first());
        QFuture<assessment::EvaluationSaveOutcome> all = summative.saveSummativeMarks(std::nullopt);
        QVERIFY(await(all));
        QCOMPARE(all.result(), assessment::EvaluationSaveOutcome::saved);
        // The summative save must reproduce the stored marks, or for an abandoned run still create
        // no row.
        QCOMPARE(athleticsRow(f, cycle, boy), afterLapSheet);
        // Without a row, value(0) would quietly give 0.0, so the scores are compared only for
        // completed runs.
        if (!abandoned) {
            // What the grid shows is what is stored: product, then R + S + X.
            QCOMPARE(afterLapSheet.value(0), shown.first);
            QCOMPARE(afterLapSheet.value(1), shown.second);
            // No stop gives 3 + 3 + 0 = 6. Two stops with the criterion give 3 + 1 + 2 = 6. The
            // floor at zero keeps more than three stops from going negative.
            const double stopsPart = std::max(0.0, 3.0 - stops * 1.0); // TC: S 3, 1 point a stop
            QCOMPARE(shown.second, 3.0 + stopsPart + (teacherCriterion ? 2.0 : 0.0));
        }

        // Saved again without typing, after the summative screen has written its marks.
        lapSheetSave(false);
        QCOMPARE(athleticsRow(f, cycle, boy), afterLapSheet);
    }
};

ZOZ_TEST_CLASS(TestRunMarks)
#include "tst_RunMarks.moc"

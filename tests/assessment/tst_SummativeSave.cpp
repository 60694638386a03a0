/*
 * Checks that a summative save stores a class's marks, results and report together or leaves the
 * tables as they were, in a cycle that another class also uses. The main test prepares criteria, a
 * scale and older marks, loads an AssessmentNotifier, enters levels and performances, then calls
 * checkBeforeSave and hands its report to saveSummativeMarks. The EvaluationSaveOutcome of the
 * future decides what the tables must contain. Two shorter tests cover a scale written by the
 * settings notifier and a class without a cycle.
 */
#include "SummativeFixture.h"
#include "app/ports/LocalMutationPort.h"
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/CycleEvaluationSettingsNotifier.h"
#include "data/repositories/CriteriaRepository.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QSemaphore>
#include <QTest>

using namespace zoz;
using namespace zoz::assessment;
using testkit::await;

// Lets the enum travel in a QVariant, which addColumn and QFETCH rely on. The macro belongs at
// global scope, outside the zoz namespaces, and before the first use of the type as a column.
Q_DECLARE_METATYPE(zoz::assessment::EvaluationSaveOutcome)

namespace {

// A test expects one call per successful save and none after a failure or refusal.
struct CountedMutations : app::LocalMutationPort
{
    int count = 0;
    void notifyLocalMutation() override { ++count; }
};

} // namespace

class TestSummativeSave : public QObject
{
    Q_OBJECT

    std::unique_ptr<SummativeFixture> m_f;
    // Read by count(), so a test has to set it before counting. Tests that use it assign it first,
    // as init does not reset it.
    qint64 m_cycle = 0;
    QList<qint64> m_subs; // one criterion's two levels

    // Adds up one query per student. The SQL needs exactly two placeholders, the cycle first and
    // the student second.
    qint64 count(const QString &sql, const QList<qint64> &students)
    {
        qint64 n = 0;
        for (qint64 id : students)
            n += m_f->count(sql, {m_cycle, id});
        return n;
    }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<SummativeFixture>();
        // Qt Test uses one object for all rows, and save() appends to this list. Without the
        // clear, m_subs[0] would be a level from an earlier row's database.
        m_subs.clear();
    }
    void cleanup() { m_f.reset(); }

    void save_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<bool>("leaveOneUnmarked");
        QTest::addColumn<bool>("failJournal");
        QTest::addColumn<EvaluationSaveOutcome>("outcome");
        QTest::addColumn<double>("points"); // the individual score of a 15 performance
        // A points value of -1 means that no fixed score is expected; the stored score is then
        // compared with the grid's alone.
        QTest::newRow("complete") << "Saut en longueur" << false << false << EvaluationSaveOutcome::saved
                                  << -1.0;
        QTest::newRow("save anyway with a report")
            << "Saut en longueur" << true << false << EvaluationSaveOutcome::savedWithReport << -1.0;
        // A student must be left unmarked here, because the journal gets a row only for an
        // incomplete evaluation and the failure is provoked on that insert.
        QTest::newRow("failure half-way")
            << "Saut en longueur" << true << true << EvaluationSaveOutcome::failed << -1.0;
        // The custom scale below gives 4 points from 10 to 20, so the typed 15 must score 4.
        QTest::newRow("javelin on its custom scale")
            << "Lancer de javelot" << false << false << EvaluationSaveOutcome::saved << 4.0;
        QTest::newRow("relay results are written")
            << "Course de relais" << false << false << EvaluationSaveOutcome::saved << 4.0;
    }
    // Two classes share the cycle: class B's rows stay; class A's land whole or not at all.
    void save()
    {
        QFETCH(QString, sport);
        QFETCH(bool, leaveOneUnmarked);
        QFETCH(bool, failJournal);
        QFETCH(EvaluationSaveOutcome, outcome);
        QFETCH(double, points);
        m_cycle = m_f->cycle(sport);
        const qint64 criterion = m_f->insert(QStringLiteral("assessment_criterion"),
                                             {{QStringLiteral("cycle_id"), m_cycle},
                                              {QStringLiteral("school_level"), QStringLiteral("TC")},
                                              {QStringLiteral("label"), QStringLiteral("Technique")},
                                              {QStringLiteral("max_points"), 4.0}});
        // Level 1 is worth 2 points and level 2 is worth 4; they become m_subs[0] and m_subs[1].
        for (int level = 1; level <= 2; ++level)
            m_subs.append(m_f->insert(QStringLiteral("assessment_sub_criterion"),
                                      {{QStringLiteral("criterion_id"), criterion},
                                       {QStringLiteral("label"), QStringLiteral("N%1").arg(level)},
                                       {QStringLiteral("points"), 2.0 * level},
                                       {QStringLiteral("practice_level"), level}}));
        data::RepositoryHub::instance().criteriaRepository()->saveCustomScale(
            m_cycle, sport, QStringLiteral("M"),
            {{{QStringLiteral("min_value"), 10.0},
              {QStringLiteral("max_value"), 20.0},
              {QStringLiteral("score"), 4.0}}},
            QStringLiteral("TC"), 4.0, QStringLiteral("distance"));
        // Class B's marks, and a stored mark of class A that a failed save must keep.
        m_f->performance(m_cycle, m_f->studentsB[0], 3.5);
        // The older marks use the first level while the test later chooses the second, so the
        // level id alone shows whether class A's row is the old one or the new one.
        for (qint64 student : {m_f->studentsB[0], m_f->studentsA[0]})
            m_f->insert(QStringLiteral("assessment_eval"), {{QStringLiteral("cycle_id"), m_cycle},
                                                            {QStringLiteral("student_id"), student},
                                                            {QStringLiteral("sub_criterion_id"), m_subs[0]},
                                                            {QStringLiteral("points_earned"), 2.0}});
        // The trigger makes SQLite refuse the journal row, which turns the save into a failure
        // although its marks and results are valid. Everything else it wrote must then be undone.
        if (failJournal)
            m_f->db().execute(QStringLiteral("CREATE TRIGGER refuse_notes BEFORE INSERT ON class_observation "
                                             "BEGIN SELECT RAISE(ABORT, 'refused'); END"));

        CountedMutations mutations;
        AssessmentNotifier n(m_f->classA, m_cycle, &mutations);
        QVERIFY(await(n.load()));
        // Class A has a stored mark at this point; what was loaded from the database does not
        // count as unsaved.
        QVERIFY(!n.hasUnsavedEntries());
        // With 2, the third student has no level but still gets a performance below.
        const int marked = leaveOneUnmarked ? 2 : 3;
        for (int i = 0; i < marked; ++i)
            n.marks()->setPoints(criterion, m_subs[1], m_f->studentsA[i], 4.0);
        // What leaving the screen asks about: chosen levels, then typed performances.
        QVERIFY(n.hasUnsavedEntries());
        for (qint64 id : m_f->studentsA)
            n.setPerformance(id, QStringLiteral("15"));
        // The grid's scores are kept in the order of the loaded list and compared by position with
        // studentsA at the end, so the two orders have to agree.
        QList<double> grid;
        for (const data::StudentRecord &s : n.state().students)
            grid.append(n.athleticsScoreOf(s));

        // Besides returning the report, the check leaves the ids of incomplete students in the
        // state, as the lines below verify.
        const IncompleteEvaluationReport report = n.checkBeforeSave();
        QCOMPARE(report.isComplete(), !leaveOneUnmarked);
        QCOMPARE(n.state().incompleteStudentIds.size(), leaveOneUnmarked ? 1 : 0);
        // The worker is held so that the second press comes while the first save runs: it writes
        // nothing more.
        QSemaphore gate;
        // The task holds a reference to a semaphore on this test's stack. No check that could
        // return early stands between here and the release; one that did would leave the worker
        // waiting on a destroyed semaphore.
        QFuture<int> held = data::RepositoryHub::instance().run([&gate](data::RepositoryHub &) {
            gate.acquire();
            return 0;
        });
        // The report goes along only when something is missing, which is what makes the save write
        // it to the journal.
        QFuture<EvaluationSaveOutcome> first =
            n.saveSummativeMarks(report.isComplete() ? std::nullopt : std::optional(report));
        // Called before the gate opens, so the first save cannot have finished and this call has
        // to be turned away.
        QFuture<EvaluationSaveOutcome> second = n.saveSummativeMarks(std::nullopt);
        gate.release();
        QVERIFY(await(held));
        QVERIFY(await(second));
        QCOMPARE(second.result(), EvaluationSaveOutcome::refused);
        QVERIFY(await(first));
        QCOMPARE(first.result(), outcome);
        // The flag has to fall after a failure as well, or no later attempt would be accepted.
        QVERIFY(!n.state().isSaving);

        const bool saved = outcome != EvaluationSaveOutcome::failed;
        // After a failure the entries still count as unsaved, so the user is asked before leaving
        // and can try again.
        QCOMPARE(n.hasUnsavedEntries(), !saved);
        QCOMPARE(mutations.count, saved ? 1 : 0);
        QCOMPARE(n.marks()->state().errorMessage.has_value(), !saved);
        const QString marksOf = QStringLiteral("SELECT COUNT(*) FROM assessment_eval WHERE cycle_id = ? AND "
                                               "student_id = ?");
        const QString resultsOf = QStringLiteral("SELECT COUNT(*) FROM athletics_eval WHERE cycle_id = ? AND "
                                                 "student_id = ?");
        QCOMPARE(count(marksOf, m_f->studentsB), 1);
        QCOMPARE(count(resultsOf, m_f->studentsB), 1);
        // On success there is one row per marked student, the older row having been replaced; on
        // failure just the older row of the first student is left.
        QCOMPARE(count(marksOf, m_f->studentsA), saved ? marked : 1);
        // The count alone cannot tell an old row from a new one when both exist once, so this
        // looks at the level: the second after a success, the first after a failure.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_eval WHERE student_id = ? AND "
                                           "sub_criterion_id = ?"),
                            {m_f->studentsA[0], saved ? m_subs[1] : m_subs[0]}),
                 1);
        // All three students have a result after a success, even the one without a level, because
        // each had a performance typed in.
        QCOMPARE(count(resultsOf, m_f->studentsA), saved ? 3 : 0);
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM class_observation WHERE classroom_id = ?"),
                            {m_f->classA}),
                 outcome == EvaluationSaveOutcome::savedWithReport ? 1 : 0);
        if (outcome == EvaluationSaveOutcome::savedWithReport) {
            const QString text = m_f->db()
                                     .scalar(QStringLiteral("SELECT content FROM class_observation WHERE "
                                                            "classroom_id = ?"),
                                             {m_f->classA})
                                     .toString();
            QVERIFY(text.startsWith(QStringLiteral("⚠️ [RAPPORT D'ÉVALUATION INCOMPLÈTE]")));
            QVERIFY(text.contains(QStringLiteral("• Classe : TC1")));
        }
        // A failed save leaves class A no results, so there are no stored scores to compare.
        if (!saved)
            return;
        // The stored points are the grid's, on the official scale or the custom one.
        for (int i = 0; i < 3; ++i) {
            const double stored =
                m_f->db()
                    .scalar(
                        QStringLiteral("SELECT individual_score FROM athletics_eval WHERE cycle_id = ? AND "
                                       "student_id = ?"),
                        {m_cycle, m_f->studentsA[i]})
                    .toDouble();
            QCOMPARE(stored, grid[i]);
            if (points >= 0)
                QCOMPARE(stored, points);
        }
    }

    // A girls' scale saved from the cycles screen scores the girls of the summative screen; the
    // boys, without a scale of their own, get 0.
    void girlsScaleFollows()
    {
        // The first student is made a girl before the load, so that the class holds both genders
        // and the scale applies to one of them.
        m_cycle = m_f->cycle(QStringLiteral("Lancer de javelot"));
        m_f->db().execute(QStringLiteral("UPDATE student SET gender = 'F' WHERE id = ?"),
                          {m_f->studentsA[0]});
        CycleEvaluationSettingsNotifier settings;
        // The band starts at 10 and its empty max_value leaves it without an upper limit, so 12.5
        // falls inside and earns 3.5.
        QFuture<bool> written =
            settings.saveCustomScale(m_cycle, QStringLiteral("Lancer de javelot"), QStringLiteral("F"),
                                     {{{QStringLiteral("min_value"), 10.0},
                                       {QStringLiteral("max_value"), QVariant()},
                                       {QStringLiteral("score"), 3.5}}},
                                     QStringLiteral("TC"), 3.5, QStringLiteral("distance"));
        // The scale has to be in the database before the other notifier loads.
        QVERIFY(await(written));
        QVERIFY(written.result());
        AssessmentNotifier n(m_f->classA, m_cycle);
        QVERIFY(await(n.load()));
        // The decimal comma is accepted: "12,5" is read as 12.5. Both students get the same
        // performance, so only the scale can make their scores differ.
        n.setPerformance(m_f->studentsA[0], QStringLiteral("12,5"));
        n.setPerformance(m_f->studentsA[1], QStringLiteral("12,5"));
        QCOMPARE(n.athleticsScoreOf(n.state().students.at(0)), 3.5);
        QCOMPARE(n.athleticsScoreOf(n.state().students.at(1)), 0.0);
    }

    // Without a loaded cycle nothing is written.
    void noCycleNoSave()
    {
        CountedMutations mutations;
        AssessmentNotifier n(m_f->classA, std::nullopt, &mutations);
        QVERIFY(await(n.load()));
        // The future still finishes, with refused as its result, so a caller waiting on it is not
        // left hanging.
        QFuture<EvaluationSaveOutcome> done = n.saveSummativeMarks(std::nullopt);
        QVERIFY(await(done));
        QCOMPARE(done.result(), EvaluationSaveOutcome::refused);
        QCOMPARE(mutations.count, 0);
    }
};

ZOZ_TEST_CLASS(TestSummativeSave)
#include "tst_SummativeSave.moc"

/*
 * Checks what a diagnostic save leaves behind, both in the database and in the notifier that ran
 * it. A typical test seeds rows through the fixture, builds a DiagnosticNotifier on one class and
 * cycle, awaits load(), enters picks, performances or gym levels, and hands saveAll() either no
 * report or the one from checkBeforeSave(). The tables are then read back with plain SQL, so what
 * the notifier believes is compared with what was really stored. Rows of other students in the
 * same cycle serve as a control: a save for one class must leave them alone. Each future has to be
 * awaited before its result is read, and load() has to finish before anything is entered.
 */
#include "DiagnosticFixture.h"
#include "diagnostic/DiagnosticEvalNotifier.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "data/repositories/CriteriaRepository.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::diagnostic;
using testkit::await;

// Lets the outcome travel through QVariant, which the "outcome" column of save_data() and its
// QFETCH rely on.
Q_DECLARE_METATYPE(zoz::assessment::EvaluationSaveOutcome)

class TestDiagnosticSave : public QObject
{
    Q_OBJECT

    std::unique_ptr<DiagnosticFixture> m_f;

    // Sums one COUNT per student, so an empty list gives 0. The table name is pasted into the text
    // because SQL can bind values but not identifiers; the cycle and the student are bound.
    qint64 rows(const QString &table, qint64 cycle, const QList<qint64> &students)
    {
        qint64 n = 0;
        for (qint64 id : students)
            n += m_f->count(
                QStringLiteral("SELECT COUNT(*) FROM %1 WHERE cycle_id = ? AND student_id = ?").arg(table),
                {cycle, id});
        return n;
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so a table
    // refused in one row meets a new fixture in the next.
    void init() { m_f = std::make_unique<DiagnosticFixture>(); }
    // Runs after the test function has returned, when the notifiers it held as locals are already
    // gone; the fixture they worked on goes last.
    void cleanup() { m_f.reset(); }

    void save_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<bool>("leaveOneWithoutPick");
        // Table handed to the fixture's refuse() before the notifier is built; left blank when
        // each write may go through.
        QTest::addColumn<QString>("refusedTable");
        QTest::addColumn<assessment::EvaluationSaveOutcome>("outcome");
        QTest::newRow("complete") << "Volleyball" << false << "" << assessment::EvaluationSaveOutcome::saved;
        QTest::newRow("save anyway with a report")
            << "Volleyball" << true << "" << assessment::EvaluationSaveOutcome::savedWithReport;
        // The journal entry belongs to the same all-or-nothing save as the picks: when it cannot
        // be written, the two picks must not be stored either.
        QTest::newRow("the journal fails: nothing lands")
            << "Volleyball" << true << "class_observation" << assessment::EvaluationSaveOutcome::failed;
        QTest::newRow("jump results and picks")
            << "Saut en longueur" << false << "" << assessment::EvaluationSaveOutcome::saved;
        // Here the picks are complete and the jump results are what fails, so the picks have to be
        // held back although nothing is wrong with them.
        QTest::newRow("the results fail: the picks do not land")
            << "Saut en longueur" << false << "athletics_diagnostic_eval"
            << assessment::EvaluationSaveOutcome::failed;
    }
    // Two classes share the cycle: class B's rows stay; class A's land whole or not at all.
    void save()
    {
        QFETCH(QString, sport);
        QFETCH(bool, leaveOneWithoutPick);
        QFETCH(QString, refusedTable);
        QFETCH(assessment::EvaluationSaveOutcome, outcome);
        const qint64 cycle = m_f->cycle(sport);
        // The list holds the criterion's id at 0 and its sub-criteria from 1 on: c[0] is the
        // criterion and c[1] to c[3] its three levels.
        const QList<qint64> c = m_f->criterion(cycle, QStringLiteral("Technique"), 3);
        // Class B's pick must survive each outcome. Class A's first student gets an old pick on
        // c[1], which a successful save replaces with c[3] and a failed one leaves as it was.
        m_f->pick(cycle, m_f->studentsB[0], c[1], QStringLiteral("weak"));
        m_f->pick(cycle, m_f->studentsA[0], c[1], QStringLiteral("weak"));
        m_f->performance(cycle, m_f->studentsB[0], 3.9);
        // Refused only after the seeding: in the last data row the refused table is the one that
        // the seeded performance has just gone into.
        if (!refusedTable.isEmpty())
            m_f->refuse(refusedTable);

        // Declared before the notifier, which keeps a pointer to it, so that it is destroyed after
        // the notifier.
        CountedMutations mutations;
        DiagnosticNotifier n(m_f->classA, cycle, &mutations);
        QVERIFY(await(n.load()));
        // A stored pick that was merely loaded, like that of class A's first student, does not
        // count as unsaved.
        QVERIFY(!n.hasUnsavedEntries());
        // With 2, the third student of class A stays without a pick, and that alone makes the
        // report incomplete.
        const int picked = leaveOneWithoutPick ? 2 : 3;
        for (int i = 0; i < picked; ++i)
            n.evals()->setLevel(c[0], QStringLiteral("strong"), c[3], m_f->studentsA[i]);
        // What leaving the screen asks about.
        QVERIFY(n.hasUnsavedEntries());
        // Typed with a decimal comma, and for Volleyball too, where the checks below expect that
        // no result row comes of it.
        for (qint64 id : m_f->studentsA)
            n.setPerformance(id, QStringLiteral("4,35"));
        // Taken after the entries are made, since the report describes the state at the time of
        // the call.
        const assessment::IncompleteEvaluationReport report = n.checkBeforeSave();
        QCOMPARE(report.isComplete(), !leaveOneWithoutPick);
        // No report means a plain save; passing the incomplete one is the "save anyway" path,
        // which also writes it to the journal.
        QFuture<assessment::EvaluationSaveOutcome> done =
            n.saveAll(report.isComplete() ? std::nullopt : std::optional(report));
        // QFuture::result() blocks the calling thread until there is a result, so the future is
        // awaited first.
        QVERIFY(await(done));
        QCOMPARE(done.result(), outcome);

        const bool saved = outcome != assessment::EvaluationSaveOutcome::failed;
        const bool athletics = sport.startsWith(u"Saut");
        // After a failure the entries still count as unsaved, so leaving the screen would still
        // ask about them. The mutation counter moves once for the whole save, not once per table
        // or student.
        QCOMPARE(n.hasUnsavedEntries(), !saved);
        QCOMPARE(mutations.count, saved ? 1 : 0);
        QCOMPARE(n.evals()->state().saved, saved);
        // Class B had one pick and one performance before the save and has exactly these
        // afterwards, whatever the outcome.
        QCOMPARE(rows(QStringLiteral("diagnostic_eval"), cycle, m_f->studentsB), 1);
        QCOMPARE(rows(QStringLiteral("athletics_diagnostic_eval"), cycle, m_f->studentsB), 1);
        // A successful save leaves 2 or 3 rows, one per picked student, so the old pick of the
        // first student is replaced and not kept beside the new one. A failed save leaves the
        // single seeded row.
        QCOMPARE(rows(QStringLiteral("diagnostic_eval"), cycle, m_f->studentsA), saved ? picked : 1);
        // The number of rows alone would not show which pick survived: c[3] must be there after a
        // save, c[1] after a failure.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM diagnostic_eval WHERE student_id = ? AND "
                                           "sub_criterion_id = ?"),
                            {m_f->studentsA[0], saved ? c[3] : c[1]}),
                 1);
        // Three results are stored only when the save succeeded and the sport is the jump. The
        // Volleyball rows typed the same text and must still give 0.
        QCOMPARE(rows(QStringLiteral("athletics_diagnostic_eval"), cycle, m_f->studentsA),
                 saved && athletics ? 3 : 0);
        // The text "4,35" must be stored as the number 4.35. QCOMPARE compares doubles with a
        // tolerance, so binary rounding does not matter here.
        if (saved && athletics)
            QCOMPARE(
                m_f->db()
                    .scalar(QStringLiteral("SELECT performance_value FROM athletics_diagnostic_eval WHERE "
                                           "student_id = ?"),
                            {m_f->studentsA[2]})
                    .toDouble(),
                4.35);
        // One journal entry, and only for a save that carried a report; in the failing rows and
        // the complete ones there is none.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM class_observation WHERE classroom_id = ?"),
                            {m_f->classA}),
                 outcome == assessment::EvaluationSaveOutcome::savedWithReport ? 1 : 0);
    }

    // A class saves its first diagnostic on stand-in criteria (the bank's or the default test):
    // another level's class keeps every pick it holds on the criteria of its own level.
    void otherLevelPicksStay()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Volleyball"));
        // This class is of level 1BAC, and the criteria written below are for that level alone.
        // Class A is of another level and so finds none of its own in the shared cycle.
        const qint64 classC = m_f->classroom(QStringLiteral("1BAC1"), QStringLiteral("1BAC"));
        const QList<qint64> studentsC = m_f->students(classC, 3, QStringLiteral("C"));
        const QVariantList subs{QVariantMap{{QStringLiteral("label"), QStringLiteral("N1")},
                                            {QStringLiteral("points"), 1.0},
                                            {QStringLiteral("practice_level"), 1}},
                                QVariantMap{{QStringLiteral("label"), QStringLiteral("N2")},
                                            {QStringLiteral("points"), 2.0},
                                            {QStringLiteral("practice_level"), 2}}};
        // Written as the criteria editor writes them, with the cycle's diagnostic copy.
        QVERIFY(data::RepositoryHub::instance().criteriaRepository()->replaceCycleCriteria(
            {QVariantMap{{QStringLiteral("label"), QStringLiteral("Service")},
                         {QStringLiteral("type"), QStringLiteral("individual")},
                         {QStringLiteral("max_points"), 2.0},
                         {QStringLiteral("sub_criteria"), subs}}},
            cycle, QStringLiteral("1BAC")));
        // The fixture's count() returns the first value of the query as an integer, so it can read
        // an id as well as a COUNT. Students 0 and 2 get the sub-criterion N1 and student 1 gets
        // N2, so picks that were all moved to one sub-criterion would be noticed.
        QList<qint64> picked;
        for (int i = 0; i < 3; ++i) {
            picked.append(m_f->count(QStringLiteral("SELECT s.id FROM assessment_sub_criterion s JOIN "
                                                    "assessment_criterion c ON c.id = s.criterion_id WHERE "
                                                    "c.cycle_id = ? AND s.label = ?"),
                                     {cycle, i % 2 ? QStringLiteral("N2") : QStringLiteral("N1")}));
            m_f->pick(cycle, studentsC[i], picked.last(), QStringLiteral("strong"));
        }

        CountedMutations mutations;
        DiagnosticNotifier n(m_f->classA, cycle, &mutations);
        QVERIFY(await(n.load()));
        // Precondition of the case: the criteria in the state are not stored for class A's level
        // yet, so the save has to write them before the picks.
        QVERIFY(n.evals()->writesCriteriaFirst());
        const DiagnosticCriterion first = n.evals()->state().criteria.first();
        // Looks for the first sub-criterion that belongs to the first criterion and gives it to
        // the three students of class A. The break ends the search there, so each student has one
        // pick.
        for (const DiagnosticSubCriterion &sub : n.evals()->state().subCriteria) {
            if (sub.criterionId != first.id)
                continue;
            for (qint64 id : m_f->studentsA)
                n.evals()->setLevel(first.id, QStringLiteral("medium"), sub.id, id);
            break;
        }
        // Nothing changes between the two calls of checkBeforeSave(), so both describe the same
        // state. Only one criterion was picked, so the report may or may not be complete; the test
        // therefore asks only that the save did not fail.
        QFuture<assessment::EvaluationSaveOutcome> done =
            n.saveAll(n.checkBeforeSave().isComplete() ? std::nullopt : std::optional(n.checkBeforeSave()));
        QVERIFY(await(done));
        QVERIFY(done.result() != assessment::EvaluationSaveOutcome::failed);
        QCOMPARE(rows(QStringLiteral("diagnostic_eval"), cycle, m_f->studentsA), 3);
        // Each pick must still point at the very id it was stored with. Criteria deleted and
        // written again for level 1BAC would break this even if the number of rows stayed the
        // same.
        for (int i = 0; i < 3; ++i)
            QCOMPARE(m_f->count(
                         QStringLiteral("SELECT sub_criterion_id FROM diagnostic_eval WHERE student_id = ?"),
                         {studentsC[i]}),
                     picked[i]);
    }

    // Lap timing wrote a run and its regularity: a save that does not touch the runner's field
    // leaves his row whole; a changed time keeps the regularity too.
    void regularityKept()
    {
        // A run is stored as minutes, a point, then seconds: 4.05 stands for 4 min 5 s and is
        // shown as "04:05". The last argument is the regularity, read back below from
        // collective_score.
        const qint64 cycle = m_f->cycle(QStringLiteral("Course de 1000m"), m_f->classA);
        m_f->performance(cycle, m_f->studentsA[0], 4.05, 3.5);
        m_f->performance(cycle, m_f->studentsA[1], 4.30, 2.5);
        DiagnosticNotifier n(m_f->classA, cycle);
        QVERIFY(await(n.load()));
        QCOMPARE(n.state().performanceFields.value(m_f->studentsA[0]), QStringLiteral("04:05"));
        // Three cases side by side: the first runner is not touched, the second has a new time
        // over a stored row, and the third has no row yet and types bare seconds without a colon.
        n.setPerformance(m_f->studentsA[1], QStringLiteral("4:10"));
        n.setPerformance(m_f->studentsA[2], QStringLiteral("250"));
        // Nobody has a pick here and no check was made; without a report the outcome is still a
        // plain saved.
        QFuture<assessment::EvaluationSaveOutcome> done = n.saveAll(std::nullopt);
        QVERIFY(await(done));
        QCOMPARE(done.result(), assessment::EvaluationSaveOutcome::saved);
        // The column name is placed in the SQL text, as it cannot be bound. Each of the runners
        // has one row in this table, so the student alone finds it.
        const auto value = [&](const char *column, qint64 student) {
            return m_f->db()
                .scalar(QStringLiteral("SELECT %1 FROM athletics_diagnostic_eval WHERE student_id = ?")
                            .arg(QLatin1String(column)),
                        {student})
                .toDouble();
        };
        // The regularity must outlive the save in both cases: 3.5 for the untouched runner, and
        // 2.5 for the one whose time went from 4.30 to 4.10.
        QCOMPARE(value("collective_score", m_f->studentsA[0]), 3.5);
        QCOMPARE(value("performance_value", m_f->studentsA[1]), 4.10);
        QCOMPARE(value("collective_score", m_f->studentsA[1]), 2.5);
        QCOMPARE(value("performance_value", m_f->studentsA[2]), 4.10); // 250 s is 4 min 10
    }

    // The default test is written as the cycle's criteria before the picks that point at it. A
    // class of another level, with its own criteria and picks in the cycle, keeps them.
    void defaultTestWrittenFirst()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Sport inconnu zz"), m_f->classA);
        const qint64 other = m_f->classroom(QStringLiteral("1AC1"), QStringLiteral("1AC"));
        const qint64 pupil = m_f->students(other, 1, QStringLiteral("C")).first();
        // Inserted straight into the tables, so this level has its own criterion in the cycle
        // before class A loads.
        const qint64 otherCriterion = m_f->insert(QStringLiteral("assessment_criterion"),
                                                  {{QStringLiteral("cycle_id"), cycle},
                                                   {QStringLiteral("school_level"), QStringLiteral("1AC")},
                                                   {QStringLiteral("label"), QStringLiteral("Passe")}});
        const qint64 otherSub = m_f->insert(QStringLiteral("assessment_sub_criterion"),
                                            {{QStringLiteral("id"), 500}, // no id of the default test
                                             {QStringLiteral("criterion_id"), otherCriterion},
                                             {QStringLiteral("label"), QStringLiteral("N1")},
                                             {QStringLiteral("practice_level"), 1}});
        // This is the pick at risk: it would be lost if writing class A's criteria cleared the
        // whole cycle and not just class A's level.
        m_f->pick(cycle, pupil, otherSub, QStringLiteral("weak"));
        DiagnosticNotifier n(m_f->classA, cycle);
        QVERIFY(await(n.load()));
        QVERIFY(n.evals()->writesCriteriaFirst());
        // The ids 1 and 2 are those the default test carries in memory. Once the criteria are
        // stored, the saved pick must point at the stored sub-criterion that corresponds to 2.
        n.evals()->setLevel(1, QStringLiteral("medium"), 2, m_f->studentsA[0]);
        QFuture<assessment::EvaluationSaveOutcome> done = n.saveAll(std::nullopt);
        QVERIFY(await(done));
        QCOMPARE(done.result(), assessment::EvaluationSaveOutcome::saved);
        // Class A's level is TC, and the default test brings two criteria for it.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_criterion WHERE cycle_id = ? AND "
                                           "school_level = 'TC'"),
                            {cycle}),
                 2);
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM diagnostic_eval WHERE student_id = ? AND "
                                           "sub_criterion_id = ?"),
                            {pupil, otherSub}),
                 1);
        // The stored id is read back and not assumed, then resolved through the join. The label
        // and the practice level 2 show that the pick landed on the right sub-criterion, whichever
        // id the database gave it.
        const qint64 sub = m_f->db()
                               .scalar(QStringLiteral("SELECT sub_criterion_id FROM diagnostic_eval WHERE "
                                                      "student_id = ?"),
                                       {m_f->studentsA[0]})
                               .toLongLong();
        QCOMPARE(m_f->db()
                     .scalar(QStringLiteral(
                                 "SELECT c.label || '/' || s.practice_level FROM assessment_sub_criterion s "
                                 "JOIN assessment_criterion c ON c.id = s.criterion_id WHERE s.id = ?"),
                             {sub})
                     .toString(),
                 QStringLiteral("Maîtrise Technique & Motrice/2"));
        // The notifier has moved on to the stored criteria, so the next save will not write them a
        // second time, and the student's profile is still found after that change.
        QVERIFY(!n.evals()->writesCriteriaFirst());
        QCOMPARE(n.evals()->studentProfile(m_f->studentsA[0]), QStringLiteral("medium"));
    }

    // The report goes to the journal of the class that was loaded: the cycle's.
    void journalOfTheLoadedClass()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Volleyball"), m_f->classB);
        // A criterion with two levels and no pick at all, which makes the report below incomplete.
        m_f->criterion(cycle, QStringLiteral("Technique"), 2);
        DiagnosticNotifier n(m_f->classB, cycle);
        QVERIFY(await(n.load()));
        const assessment::IncompleteEvaluationReport report = n.checkBeforeSave();
        QVERIFY(!report.isComplete());
        QFuture<assessment::EvaluationSaveOutcome> done = n.saveAll(report);
        QVERIFY(await(done));
        QCOMPARE(done.result(), assessment::EvaluationSaveOutcome::savedWithReport);
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM class_observation WHERE classroom_id = ?"),
                            {m_f->classB}),
                 1);
        // Class A exists in the fixture but was never loaded here, so an entry in its journal
        // would mean that the wrong class was used.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM class_observation WHERE classroom_id = ?"),
                            {m_f->classA}),
                 0);
        // Only the heading is compared; the text that follows it is left free.
        QVERIFY(m_f->db()
                    .scalar(QStringLiteral("SELECT content FROM class_observation"))
                    .toString()
                    .startsWith(QStringLiteral("⚠️ [RAPPORT D'ÉVALUATION INCOMPLÈTE]")));
    }

    // Floor gymnastics writes the element levels of the class, and leaves the picks alone.
    void gymnastics()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Gymnastique au sol"), m_f->classA);
        // This pick points at 77 while no criterion has been created. It is there to prove that a
        // gym save does not rewrite diagnostic_eval.
        m_f->pick(cycle, m_f->studentsA[0], 77, QStringLiteral("weak"));
        // Same cycle and same element as the level set below, but a student of class B: the two
        // must not be confused.
        m_f->insert(QStringLiteral("gym_diagnostic_eval"),
                    {{QStringLiteral("cycle_id"), cycle},
                     {QStringLiteral("student_id"), m_f->studentsB[0]},
                     {QStringLiteral("element_id"), QStringLiteral("roulade")},
                     {QStringLiteral("mastery_level"), QStringLiteral("N1")}});
        DiagnosticNotifier n(m_f->classA, cycle);
        QVERIFY(await(n.load()));
        // A gym level is written as soon as it is set, unlike picks, which wait for saveAll(). The
        // future therefore has to be awaited here.
        QVERIFY(await(n.setGymLevel(m_f->studentsA[0], QStringLiteral("roulade"), data::MasteryLevel::N2)));
        const assessment::IncompleteEvaluationReport report = n.checkBeforeSave();
        // One of the three students now has a level, which leaves two incomplete.
        QCOMPARE(report.incompleteStudentIds.size(), 2);
        QFuture<assessment::EvaluationSaveOutcome> done = n.saveAll(report);
        QVERIFY(await(done));
        QCOMPARE(done.result(), assessment::EvaluationSaveOutcome::savedWithReport);
        // The old pick is still the only row of class A there, and one element level is stored for
        // each of the two classes.
        QCOMPARE(rows(QStringLiteral("diagnostic_eval"), cycle, m_f->studentsA), 1);
        QCOMPARE(rows(QStringLiteral("gym_diagnostic_eval"), cycle, m_f->studentsA), 1);
        QCOMPARE(rows(QStringLiteral("gym_diagnostic_eval"), cycle, m_f->studentsB), 1);
    }

    void gymWrites_data()
    {
        QTest::addColumn<QStringList>("steps"); // "N1".."N3" sets the element, "-" clears it
        // When set, level N1 is stored first and then the table refuses writes.
        QTest::addColumn<bool>("refuse");
        QTest::addColumn<QString>("stored"); // the stored level after the last step, "" for none
        QTest::addColumn<bool>("lastOk");
        QTest::newRow("save") << QStringList{"N2"} << false << "N2" << true;
        QTest::newRow("replace") << QStringList{"N1", "N3"} << false << "N3" << true;
        QTest::newRow("delete") << QStringList{"N1", "-"} << false << "" << true;
        QTest::newRow("a failing write shows the stored level again")
            << QStringList{"N2"} << true << "N1" << false;
    }
    // Runs the steps in order on one element of one student and checks three things against each
    // other: the answer of the last write, the row in the table, and the level the notifier shows.
    void gymWrites()
    {
        QFETCH(QStringList, steps);
        QFETCH(bool, refuse);
        QFETCH(QString, stored);
        QFETCH(bool, lastOk);
        const qint64 cycle = m_f->cycle(QStringLiteral("Gymnastique au sol"), m_f->classA);
        const qint64 student = m_f->studentsA[0];
        // The N1 row has to go in before the refusal, which would block this insert as well.
        if (refuse) {
            m_f->insert(QStringLiteral("gym_diagnostic_eval"),
                        {{QStringLiteral("cycle_id"), cycle},
                         {QStringLiteral("student_id"), student},
                         {QStringLiteral("element_id"), QStringLiteral("roue")},
                         {QStringLiteral("mastery_level"), QStringLiteral("N1")}});
            m_f->refuse(QStringLiteral("gym_diagnostic_eval"));
        }
        CountedMutations mutations;
        DiagnosticNotifier n(m_f->classA, cycle, &mutations);
        QVERIFY(await(n.load()));
        bool ok = false;
        for (const QString &step : steps) {
            // An empty optional is how an element is cleared, so the step "-" leaves it unset.
            std::optional<data::MasteryLevel> level;
            if (step != u"-")
                level = data::masteryLevelFromText(step);
            // Each write is awaited before the next one starts, so for N1 then N3 the last step is
            // also the last one stored. ok ends up with the answer of the last step.
            QFuture<bool> written = n.setGymLevel(student, QStringLiteral("roue"), level);
            QVERIFY(await(written));
            ok = written.result();
        }
        QCOMPARE(ok, lastOk);
        // Each step that succeeds counts as one mutation, clearing included: N1 then "-" gives 2.
        // The refused write gives 0.
        QCOMPARE(mutations.count, lastOk ? int(steps.size()) : 0);
        QCOMPARE(
            m_f->db()
                .scalar(QStringLiteral("SELECT mastery_level FROM gym_diagnostic_eval WHERE cycle_id = ? AND "
                                       "student_id = ? AND element_id = 'roue'"),
                        {cycle, student})
                .toString(),
            stored);
        // What is shown must agree with the table. After the refused write it is N1 again and not
        // the N2 that was asked for.
        const GymLevels shown = n.state().gymLevels.value(student);
        QCOMPARE(shown.contains(QStringLiteral("roue")), !stored.isEmpty());
        // Read only when a level is expected, because value() on a missing key returns a default
        // that would look like a real level.
        if (!stored.isEmpty())
            QCOMPARE(data::masteryLevelText(shown.value(QStringLiteral("roue"))), stored);
    }

    void noCycleNoSave()
    {
        // Without a cycle load() still succeeds, and saveAll() answers refused, which is distinct
        // from failed: no write was tried and no mutation is counted.
        CountedMutations mutations;
        DiagnosticNotifier n(m_f->classA, std::nullopt, &mutations);
        QVERIFY(await(n.load()));
        QFuture<assessment::EvaluationSaveOutcome> done = n.saveAll(std::nullopt);
        QVERIFY(await(done));
        QCOMPARE(done.result(), assessment::EvaluationSaveOutcome::refused);
        QCOMPARE(mutations.count, 0);
    }
};

// The class is declared in a .cpp file, so the output of moc has to be included below it for
// Q_OBJECT to link.
ZOZ_TEST_CLASS(TestDiagnosticSave)
#include "tst_DiagnosticSave.moc"

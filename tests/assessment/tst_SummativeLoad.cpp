/*
 * Checks what loading a class for summative assessment puts into the notifier's state, and what
 * storing its marks does to the database. A test inserts rows through a SummativeFixture, usually
 * loads an AssessmentNotifier, then reads its state or queries the tables; the marks() notifier
 * holds the chosen points until save() writes them. Loads and saves return futures, so await has
 * to come before their effects are read. A counting mutation port tells a write that was announced
 * from an opening that changed nothing.
 */
#include "SummativeFixture.h"
#include "app/ports/LocalMutationPort.h"
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNotifier.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::assessment;
using testkit::await;

namespace {

// Puts number and name in one string, so a single list comparison checks both the order and the
// numbering. A student without a number gives a string that starts with a space.
QStringList names(const QList<data::StudentRecord> &students)
{
    QStringList out;
    for (const data::StudentRecord &s : students)
        out.append(s.numero.value_or(QString()) + u' ' + s.name);
    return out;
}

// Counts the announcements. Notifiers receive its address, so it has to outlive them; the tests
// declare it first, which makes it the last to be destroyed.
struct FakeMutations : app::LocalMutationPort
{
    int count = 0;
    void notifyLocalMutation() override { ++count; }
};

} // namespace

class TestSummativeLoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<SummativeFixture> m_f;

    // Gives back a notifier whose load has finished, so callers can read its state at once. An
    // error found by the load, such as a cycle of another class, is left in the state for the test
    // to examine.
    std::unique_ptr<AssessmentNotifier> loaded(qint64 classId, std::optional<qint64> cycleId,
                                               app::LocalMutationPort *mutations = nullptr)
    {
        auto n = std::make_unique<AssessmentNotifier>(classId, cycleId, mutations);
        // QVERIFY contains a plain "return;", which does not compile in a function that returns a
        // pointer, so it sits in a lambda returning void. On failure the lambda ends and the test
        // is marked as failed, but the notifier is still returned.
        [&] { QVERIFY(await(n->load())); }();
        return n;
    }

private Q_SLOTS:
    // Qt Test calls init before each data row too, so ids, students and cycles inserted by one row
    // are gone in the next.
    void init() { m_f = std::make_unique<SummativeFixture>(); }
    // Runs once the test function has returned, so its local notifiers are destroyed before the
    // fixture.
    void cleanup() { m_f.reset(); }

    void cycleOfTheRoute_data()
    {
        QTest::addColumn<int>("route"); // 0 none, 1 the shared cycle, 2 class A's own, 3 class B's own
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("error");
        QTest::newRow("route cycle") << 1 << 1 << false;
        // Index 2 is expected: the class's own Handball cycle is preferred to the shared Football
        // one, although the shared one was created first.
        QTest::newRow("no cycle id: the class's own first") << 0 << 2 << false;
        // The expected index of this row is not read, because the test compares the cycle only
        // when no error is due.
        QTest::newRow("another class's cycle") << 3 << 0 << true;
    }
    void cycleOfTheRoute()
    {
        QFETCH(int, route);
        QFETCH(int, expected);
        QFETCH(bool, error);
        // The list positions match the route codes of the table, with 0 as a filler at the front.
        // All three cycles exist in every row, so the load really has to choose.
        const QList<qint64> cycles{0, m_f->cycle(QStringLiteral("Football")),
                                   m_f->cycle(QStringLiteral("Handball"), m_f->classA, 2),
                                   m_f->cycle(QStringLiteral("Volleyball"), m_f->classB, 3)};
        // Route 0 becomes an empty optional, not an id of 0: the two would be different requests.
        auto n = loaded(m_f->classA, route ? std::optional(cycles[route]) : std::nullopt);
        QCOMPARE(n->state().error.has_value(), error);
        if (!error) {
            QCOMPARE(n->state().cycle->id, cycles[expected]);
            QCOMPARE(n->state().level, QStringLiteral("TC"));
            QVERIFY(n->canSave());
        }
    }

    // Without any cycle the class is shown with a French message and nothing can be saved.
    void noCycleNoWrite()
    {
        FakeMutations mutations;
        auto n = loaded(m_f->classA, std::nullopt, &mutations);
        QVERIFY(!n->state().error);
        QCOMPARE(n->state().students.size(), 3);
        QVERIFY(n->noCycleMessage());
        QVERIFY(!n->canSave());
        // Points are chosen although there is no cycle, so the save has something it could write
        // and its refusal is not just the effect of an empty form.
        n->marks()->setPoints(1, 1, m_f->studentsA[0], 1.25);
        auto saved = n->marks()->save(std::nullopt, {m_f->studentsA[0]}, QStringLiteral("TC"));
        QVERIFY(await(saved));
        // The future finishes normally with false; the reason for the refusal is found in
        // errorMessage.
        QVERIFY(!saved.result());
        QVERIFY(n->marks()->state().errorMessage);
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_eval")), 0);
        QCOMPARE(mutations.count, 0);
    }

    // Numbers 3, none and 1 are renumbered in class order (the exempted 4 keeps his place, the
    // one without a number comes last); a student whose class id is stored as text is read; the
    // exempted one is left out.
    void studentsOfTheClass()
    {
        // Removes the fixture's own students so that the four added below are the whole class.
        m_f->db().execute(QStringLiteral("DELETE FROM student WHERE classroom_id = ?"), {m_f->classA});
        const auto add = [&](const QString &name, const QVariant &numero, const QVariant &classId,
                             int exempted) {
            return m_f->insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classId},
                                                           {QStringLiteral("name"), name},
                                                           {QStringLiteral("numero"), numero},
                                                           {QStringLiteral("gender"), QStringLiteral("F")},
                                                           {QStringLiteral("is_exempted"), exempted}});
        };
        // The rows are added out of number order, so a list that merely followed insertion would
        // fail the comparison below.
        add(QStringLiteral("Trois"), QStringLiteral("3"), m_f->classA, 0);
        add(QStringLiteral("Sans"), QVariant(), m_f->classA, 0);
        add(QStringLiteral("Un"), QStringLiteral("1"), QString::number(m_f->classA), 0);
        add(QStringLiteral("Dispensé"), QStringLiteral("4"), m_f->classA, 1);
        m_f->cycle(QStringLiteral("Football"));
        auto n = loaded(m_f->classA, std::nullopt);
        // In class order they are Un (1), Trois (3), Dispensé (4) and Sans (blank), which become
        // 1, 2, 3 and 4. Leaving out the exempted student after the numbering explains why the
        // list jumps from 2 to 4.
        QCOMPARE(names(n->state().students),
                 (QStringList{QStringLiteral("1 Un"), QStringLiteral("2 Trois"), QStringLiteral("4 Sans")}));
        // Each listed student has an entry even though no performance was stored.
        QCOMPARE(n->state().performanceEntries.size(), 3);
    }

    // Opening renumbers only a class whose numbers have a gap, a duplicate or a blank, and such
    // a write is announced to the sync; numbers already 1 to n are left as written.
    void openingRenumbersOnlyWhenNeeded_data()
    {
        // A list of variants can hold an invalid QVariant, which is how the table gives a student
        // without a number.
        QTest::addColumn<QVariantList>("numeros");
        QTest::addColumn<QStringList>("stored"); // by insertion order, after the load
        QTest::addColumn<int>("mutations");
        // The numbers need not follow insertion order: 2, 1, 3 already covers 1 to 3 without a
        // gap, so nothing is written.
        QTest::newRow("1 to n") << QVariantList{QStringLiteral("2"), QStringLiteral("1"), QStringLiteral("3")}
                                << QStringList{"2", "1", "3"} << 0;
        // "01" counts as 1 when the numbers are checked, and the text keeps its zero because no
        // renumbering takes place.
        QTest::newRow("1 to n with leading zeros")
            << QVariantList{QStringLiteral("01"), QStringLiteral("02"), QStringLiteral("03")}
            << QStringList{"01", "02", "03"} << 0;
        // With 1, 2 and 5 the order stays and the last student moves from 5 to 3.
        QTest::newRow("a gap") << QVariantList{QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("5")}
                               << QStringList{"1", "2", "3"} << 1;
        // The two students numbered 1 tie. The first one inserted, whose name also sorts first,
        // keeps 1; the other gets 2, and the student who had 2 moves to 3.
        QTest::newRow("a duplicate") << QVariantList{QStringLiteral("1"), QStringLiteral("1"),
                                                     QStringLiteral("2")}
                                     << QStringList{"1", "2", "3"} << 1;
        // The blank sorts last, so the middle student gets 3 while the one after him keeps 2.
        QTest::newRow("a blank") << QVariantList{QStringLiteral("1"), QVariant(), QStringLiteral("2")}
                                 << QStringList{"1", "3", "2"} << 1;
    }
    void openingRenumbersOnlyWhenNeeded()
    {
        QFETCH(QVariantList, numeros);
        QFETCH(QStringList, stored);
        QFETCH(int, mutations);
        m_f->db().execute(QStringLiteral("DELETE FROM student WHERE classroom_id = ?"), {m_f->classA});
        QList<qint64> ids;
        for (qsizetype i = 0; i < numeros.size(); ++i)
            ids.append(m_f->insert(QStringLiteral("student"),
                                   {{QStringLiteral("classroom_id"), m_f->classA},
                                    {QStringLiteral("name"), QStringLiteral("Élève %1").arg(i)},
                                    {QStringLiteral("numero"), numeros[i]},
                                    {QStringLiteral("gender"), QStringLiteral("M")}}));
        m_f->cycle(QStringLiteral("Football"));
        FakeMutations counted;
        auto n = loaded(m_f->classA, std::nullopt, &counted);
        QStringList got;
        // The numbers are read back id by id, in insertion order, because the renumbering may have
        // changed the order of the class list.
        for (qint64 id : std::as_const(ids))
            got.append(
                m_f->db().scalar(QStringLiteral("SELECT numero FROM student WHERE id = ?"), {id}).toString());
        QCOMPARE(got, stored);
        // One announcement covers the whole renumbering: the duplicate row changes two students
        // and still expects 1.
        QCOMPARE(counted.count, mutations);
    }

    void performanceTexts_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<double>("stored");
        QTest::addColumn<double>("runSeconds");
        QTest::addColumn<QString>("text");
        // 245 seconds are 4 × 60 + 5, shown as 04:05.
        QTest::newRow("run in seconds")
            << QStringLiteral("Course demi-fond") << 245.0 << 0.0 << QStringLiteral("04:05");
        // For the same sport a small value is read as minutes and seconds: 4.05 is 4 min 05 s, not
        // 4.05 seconds.
        QTest::newRow("run in min.sec")
            << QStringLiteral("Course demi-fond") << 4.05 << 0.0 << QStringLiteral("04:05");
        // A stored 0 means no result, so the field stays empty instead of showing 00:00.
        QTest::newRow("run 0") << QStringLiteral("Course demi-fond") << 0.0 << 0.0 << QString();
        // Both tables hold a time for the student; 250 seconds from the endurance table give 4 ×
        // 60 + 10, or 04:10, and the 245 is ignored.
        QTest::newRow("endurance result wins")
            << QStringLiteral("Course demi-fond") << 245.0 << 250.0 << QStringLiteral("04:10");
        // Outside running the value stays a plain number and gets no padding zeros.
        QTest::newRow("jump") << QStringLiteral("Saut en longueur") << 12.5 << 0.0 << QStringLiteral("12.5");
    }
    void performanceTexts()
    {
        QFETCH(QString, sport);
        QFETCH(double, stored);
        QFETCH(double, runSeconds);
        QFETCH(QString, text);
        const qint64 cycle = m_f->cycle(sport);
        const qint64 student = m_f->studentsA[1];
        m_f->performance(cycle, student, stored);
        // A 0 in the table means that no endurance row is inserted, so the stored performance is
        // the only source.
        if (runSeconds > 0)
            m_f->insert(QStringLiteral("course_duree_eval"),
                        {{QStringLiteral("cycle_id"), cycle},
                         {QStringLiteral("student_id"), student},
                         {QStringLiteral("eval_type"), QStringLiteral("bilan")},
                         {QStringLiteral("total_time_seconds"), runSeconds}});
        auto n = loaded(m_f->classA, cycle);
        QCOMPARE(n->state().performanceEntries.value(student), text);
    }

    // Class A's marks replace only class A's rows of the shared cycle; a save that fails on one
    // row leaves A's previous rows whole.
    void saveScope()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Football"));
        // Class B's rows use sub-criterion 77, which the save below does not write, so they can be
        // counted apart from class A's.
        for (qint64 s : m_f->studentsB)
            m_f->insert(QStringLiteral("assessment_eval"), {{QStringLiteral("cycle_id"), cycle},
                                                            {QStringLiteral("student_id"), s},
                                                            {QStringLiteral("sub_criterion_id"), 77},
                                                            {QStringLiteral("points_earned"), 2.0}});
        FakeMutations mutations;
        AssessmentEvalNotifier marks(&mutations);
        // The marks notifier is filled by hand here, with one criterion, 10, and its two levels
        // 101 and 102, so the save is tested without loading a class first.
        marks.setEvals(cycle, {{10, QStringLiteral("T"), QStringLiteral("individual"), 5}}, {},
                       {{101, 10, QStringLiteral("N1"), 1.25, 1}, {102, 10, QStringLiteral("N2"), 2.5, 2}});
        marks.setPoints(10, 101, m_f->studentsA[0], 1.25);
        marks.setPoints(10, 102, m_f->studentsA[1], 2.5);
        auto saved = marks.save(cycle, m_f->studentsA, QStringLiteral("TC"));
        QVERIFY(await(saved));
        QVERIFY(saved.result());
        QVERIFY(marks.state().isSaved);
        QCOMPARE(mutations.count, 1);
        QCOMPARE(
            m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_eval WHERE sub_criterion_id = 77")),
            3);
        // The three rows of class B plus the two just saved for class A.
        QCOMPARE(
            m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_eval WHERE cycle_id = ?"), {cycle}),
            5);

        marks.setPoints(10, 101, 999999, 1.25); // no such student: the row is refused
        // The unknown id is also added to the list of students to save, so that its row is
        // attempted and the save breaks part of the way. If class A's old rows were removed
        // without being restored, the last count would be 3 instead of 5.
        saved = marks.save(cycle, QList<qint64>(m_f->studentsA) << 999999, QStringLiteral("TC"));
        QVERIFY(await(saved));
        QVERIFY(!saved.result());
        QCOMPARE(*marks.state().errorMessage, QStringLiteral("❌ Erreur lors de l'enregistrement"));
        // Still the one announcement of the first save: a failed save reports no change to the
        // sync.
        QCOMPARE(mutations.count, 1);
        QCOMPARE(
            m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_eval WHERE cycle_id = ?"), {cycle}),
            5);
    }

    void criteriaNotStored_data()
    {
        QTest::addColumn<QString>("sport");
        // No bank criteria exist for this sport name, which leads to the built-in pair; Football
        // takes the other branch.
        QTest::newRow("built-in stand-ins") << QStringLiteral("Sport inconnu");
        QTest::newRow("bank criteria") << QStringLiteral("Football");
    }
    // A cycle without criteria shows the bank's criteria, else the two stand-ins; the first save
    // writes them as the class level's criteria of the cycle, and the marks point at those rows.
    void criteriaNotStored()
    {
        QFETCH(QString, sport);
        const qint64 cycle = m_f->cycle(sport);
        // Another cycle's sub-criteria hold the ids 1 to 10.
        const qint64 other = m_f->insert(QStringLiteral("assessment_criterion"),
                                         {{QStringLiteral("cycle_id"), m_f->cycle(QStringLiteral("Autre"))},
                                          {QStringLiteral("label"), QStringLiteral("Autre")}});
        // With ids 1 to 10 taken, a mark saved under a temporary id in that range would find an
        // existing row, but one of another cycle. The query on ids up to 10 further down would
        // then catch it.
        for (int i = 0; i < 10; ++i)
            m_f->insert(
                QStringLiteral("assessment_sub_criterion"),
                {{QStringLiteral("criterion_id"), other}, {QStringLiteral("label"), QStringLiteral("x")}});
        auto n = loaded(m_f->classA, cycle);
        const AssessmentEvalState &s = n->marks()->state();
        QVERIFY(s.usesFallbackCriteria);
        QVERIFY(s.criteria.size() >= 2);
        if (sport == QLatin1String("Sport inconnu"))
            QCOMPARE(s.subCriteria.size(), 8);
        // Finds the first level of a criterion by its id and returns a copy. A criterion without
        // levels would give a default record.
        const auto firstSub = [&](qint64 criterionId) {
            for (const data::AssessmentSubCriterion &sub : s.subCriteria) {
                if (sub.criterionId == criterionId)
                    return sub;
            }
            return data::AssessmentSubCriterion{};
        };
        // These are copies, so they keep the ids and points in use before the save puts stored
        // criteria in place of the temporary ones.
        const data::AssessmentSubCriterion a = firstSub(s.criteria[0].id);
        const data::AssessmentSubCriterion b = firstSub(s.criteria[1].id);
        n->marks()->setPoints(s.criteria[0].id, a.id, m_f->studentsA[0], a.points);
        n->marks()->setPoints(s.criteria[1].id, b.id, m_f->studentsA[1], b.points);
        // Taken before the save as the reference: changing the criterion ids must not change a
        // student's score.
        const StudentScores before = n->marks()->scoresOf(m_f->studentsA[1]);
        QList<qint64> ids;
        for (const data::StudentRecord &st : n->state().students)
            ids.append(st.id.value_or(0));
        auto saved = n->marks()->save(n->cycleId(), ids, n->state().level);
        QVERIFY(await(saved));
        QVERIFY(saved.result());
        QCOMPARE(
            m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_eval WHERE sub_criterion_id <= 10")),
            0);
        // Follows each mark to its level, then to its criterion, and counts it only if that
        // criterion belongs to this cycle and level. Both marks must come through, so none may
        // point at a missing row.
        QCOMPARE(m_f->count(
                     QStringLiteral("SELECT COUNT(*) FROM assessment_eval e JOIN assessment_sub_criterion s "
                                    "ON s.id = e.sub_criterion_id JOIN assessment_criterion c ON c.id = "
                                    "s.criterion_id WHERE c.cycle_id = ? AND c.school_level = 'TC'"),
                     {cycle}),
                 2);
        // The notifier has moved to the stored criteria without a new load, and the chosen marks
        // have followed: the score is still found under the new ids.
        QVERIFY(!n->marks()->state().usesFallbackCriteria);
        QCOMPARE(n->marks()->scoresOf(m_f->studentsA[1]), before);

        // A second notifier has nothing in memory from the first, so an equal score here shows
        // that criteria and marks can be read back from the database.
        auto reopened = loaded(m_f->classA, cycle);
        QVERIFY(!reopened->marks()->state().usesFallbackCriteria);
        QCOMPARE(reopened->marks()->scoresOf(m_f->studentsA[1]), before);
    }
};

ZOZ_TEST_CLASS(TestSummativeLoad)
#include "tst_SummativeLoad.moc"

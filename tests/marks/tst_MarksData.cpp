/*
 * Checks how conceptual marks are saved and how the parts of a cycle's mark are put together from
 * stored rows. Each test works on its own MarksFixture, loads a notifier on the shared repository
 * hub, waits for its future and compares the state or the tables with expected values. The total
 * of a cycle is tested along two paths, the synthesis rows of the class and the grade of one
 * student, which have to agree. A further test compares reading a whole cycle and splitting it by
 * group with reading each group alone.
 */
#include "MarksFixture.h"
#include "marks/ConceptualEvalNotifier.h"
#include "marks/CycleGrade.h"
#include "marks/CycleSynthesisNotifier.h"
#include "marks/SynthesisComputation.h"
#include "data/repositories/CycleRepository.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::marks;

namespace {

// Returns a pointer into the state's own list, good while that state is neither changed nor
// destroyed. It is null when the student has no row, so callers check it before use.
const CycleSynthesisRow *rowOf(const CycleSynthesisState &s, qint64 studentId)
{
    for (const CycleSynthesisRow &r : s.rows) {
        if (r.student.id == studentId)
            return &r;
    }
    return nullptr;
}

} // namespace

class TestMarksData : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarksFixture> m_f;

private Q_SLOTS:
    // QtTest calls this before each data row as well, so a trigger or a changed scale from one row
    // does not reach the next.
    void init() { m_f = std::make_unique<MarksFixture>(); }
    void cleanup() { m_f.reset(); }

    // The row count tells the outcomes apart: 2 when Amine's stored record is updated and Salma's
    // is added, 1 when the stored record alone remains, 0 when there was no cycle to store one
    // for.
    void conceptualSave_data()
    {
        QTest::addColumn<QString>("setup"); // "valid", "over cap", "failing row", "no cycle"
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("error");
        QTest::addColumn<qint64>("rows"); // conceptual rows of the class afterwards
        QTest::newRow("a valid class") << "valid" << true << QString() << qint64(2);
        // Amine's parts make 1.5 + 1.75 = 3.25 here, which is refused, against 1.5 + 1.25 = 2.75
        // in the valid case. Salma's own record is within the cap, yet it is not written either.
        QTest::newRow("one total over the cap")
            << "over cap" << false << ConceptualEvalNotifier::kCapError << qint64(1);
        QTest::newRow("a failing row rolls every write back")
            << "failing row" << false << ConceptualEvalNotifier::kSaveError << qint64(1);
        QTest::newRow("no loaded cycle")
            << "no cycle" << false << ConceptualEvalNotifier::kNoCycleError << qint64(0);
    }
    void conceptualSave()
    {
        QFETCH(QString, setup);
        QFETCH(bool, saved);
        QFETCH(QString, error);
        QFETCH(qint64, rows);
        qint64 cycleId = 0;
        if (setup != QLatin1String("no cycle")) {
            cycleId = m_f->cycle(1, QStringLiteral("Handball"));
            m_f->conceptual(cycleId, m_f->amine, 0.5, 0.5); // stored before: kept on a refused save
        }
        // The trigger aborts the insert of Salma's record, which a save has to attempt because she
        // has none stored. Her id is joined into the text because SQLite accepts no bound
        // parameters inside a trigger.
        if (setup == QLatin1String("failing row"))
            m_f->db().execute(QStringLiteral("CREATE TRIGGER refuse_salma BEFORE INSERT ON conceptual_eval "
                                             "WHEN NEW.student_id = ") +
                              QString::number(m_f->salma) +
                              QStringLiteral(" BEGIN SELECT RAISE(ABORT, 'refused'); END"));
        // Declared before the notifier that is given its address, so it is destroyed after it.
        CountingMutations mutations;
        ConceptualEvalNotifier notifier(nullptr, &data::RepositoryHub::instance(), &mutations);
        // No cycle is named, so the notifier has to find the class's cycle itself; when the class
        // has none, the load ends with loadError set.
        QVERIFY(testkit::await(notifier.load(m_f->classroom, std::nullopt)));
        QCOMPARE(notifier.state().students.size(), 2); // Omar is exempted
        QCOMPARE(bool(notifier.state().loadError), setup == QLatin1String("no cycle"));
        notifier.setNotebookScore(m_f->amine, 1.5);
        notifier.setOralScore(m_f->amine, setup == QLatin1String("over cap") ? 1.75 : 1.25);
        notifier.setNotebookScore(m_f->salma, -1); // a negative part is held as 0
        notifier.setOralScore(m_f->salma, 1.5);

        QFuture<bool> done = notifier.save();
        // The wait succeeds for a refused save as well; whether anything was saved is told by the
        // result on the next line.
        QVERIFY(testkit::await(done));
        QCOMPARE(done.result(), saved);
        QCOMPARE(notifier.state().error.value_or(QString()), error);
        QCOMPARE(notifier.state().isSaving, false);
        // A refused save must not announce a change, and a successful one announces it once
        // although it writes two records.
        QCOMPARE(mutations.count, saved ? 1 : 0);
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM conceptual_eval")), rows);
        // Without a cycle there is no stored record to read back.
        if (!cycleId)
            return;
        const double amineNotebook =
            m_f->db()
                .scalar(QStringLiteral("SELECT notebook_score FROM conceptual_eval WHERE "
                                       "student_id = ?"),
                        {m_f->amine})
                .toDouble();
        // Amine had 0.5 before. Still finding 0.5 after a refusal shows that his new 1.5 was
        // rolled back or never written.
        QCOMPARE(amineNotebook, saved ? 1.5 : 0.5);
        if (saved) {
            const data::Rows salma = m_f->db().query(
                QStringLiteral("SELECT notebook_score, question1_score, question2_score FROM conceptual_eval "
                               "WHERE student_id = ?"),
                {m_f->salma});
            // A newly entered oral mark is found in question2_score, while the fixture's own
            // records carry it in question1_score.
            QCOMPARE(salma.first().value(QStringLiteral("question2_score")).toDouble(), 1.5);
        }
    }

    void routeCycleThatDoesNotExist()
    {
        // The class does have a cycle, so the test also shows that an unknown id is reported and
        // not replaced by the cycle that exists.
        m_f->cycle(1, QStringLiteral("Handball"));
        ConceptualEvalNotifier notifier(nullptr, &data::RepositoryHub::instance());
        QVERIFY(testkit::await(notifier.load(m_f->classroom, qint64(999))));
        QVERIFY(notifier.state().loadError);
        // Saving after the failed load has to end with false and leave the table empty.
        QFuture<bool> done = notifier.save();
        QVERIFY(testkit::await(done));
        QVERIFY(!done.result());
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM conceptual_eval")), qint64(0));

        CycleSynthesisNotifier synthesis(nullptr, &data::RepositoryHub::instance());
        QVERIFY(testkit::await(synthesis.load(m_f->classroom, qint64(999))));
        QVERIFY(synthesis.state().error);
        QVERIFY(synthesis.state().rows.isEmpty());
    }

    void absencesAndStoredRecords()
    {
        m_f->threeCycles();
        ConceptualEvalNotifier notifier(nullptr, &data::RepositoryHub::instance());
        QVERIFY(testkit::await(notifier.load(m_f->classroom, m_f->handball)));
        // Amine has an R and an A stored in this cycle and Salma a P, so Amine alone is listed.
        QCOMPARE(notifier.state().absentStudentIds, QSet<qint64>{m_f->amine});
        QCOMPARE(notifier.state().record(m_f->salma)->question1Score, std::optional(0.5));
        // The fixture stores no conceptual record for Omar, so the lookup comes back empty.
        QVERIFY(!notifier.state().record(m_f->omar));
    }

    // family, then behaviour, conceptual, individual, collective, total of Amine and of Salma
    void synthesis_data()
    {
        // Cycles are given by name because QtTest calls this function before init(), when the
        // fixture and its ids do not exist yet.
        QTest::addColumn<QString>("cycle");
        QTest::addColumn<QString>("family");
        QTest::addColumn<QList<double>>("amine");
        QTest::addColumn<QList<double>>("salma");
        // Amine: 4 - 0.25 - 0.5 = 3.25 for behaviour, 1.5 + 1.25 = 2.75 conceptual, 3 + 2.5 = 5.5
        // individual, 4 + 1.5 = 5.5 collective, 17 in all. Salma was present, so she keeps the
        // full 4, and 1 + 0.5 brings her to 5.5.
        QTest::newRow("handball") << "handball" << kFamilyCollective
                                  << QList<double>{3.25, 2.75, 5.5, 5.5, 17}
                                  << QList<double>{4, 1.5, 0, 0, 5.5};
        // Salma loses 0.5 for ST, which leaves 3.5, and her stored collective 9 counts as 7: 3.5 +
        // 3 + 7 = 13.5. Neither student has a conceptual record here, so that part is 0.
        QTest::newRow("long jump") << "longJump" << kFamilyAthletics << QList<double>{4, 0, 5.5, 6, 15.5}
                                   << QList<double>{3.5, 0, 3, 7, 13.5};
        // Amine: 4 + 2 + 4.5 + 5.5 = 16. Nothing is stored for Salma, and her row still shows the
        // full 4 for behaviour.
        QTest::newRow("floor gymnastics") << "gym" << kFamilyGymnastics << QList<double>{4, 2, 4.5, 5.5, 16}
                                          << QList<double>{4, 0, 0, 0, 4};
    }
    void synthesis()
    {
        QFETCH(QString, cycle);
        QFETCH(QString, family);
        QFETCH(QList<double>, amine);
        QFETCH(QList<double>, salma);
        m_f->threeCycles();
        const qint64 cycleId = cycle == QLatin1String("handball") ? m_f->handball
                               : cycle == QLatin1String("gym")    ? m_f->gym
                                                                  : m_f->longJump;
        CycleSynthesisNotifier notifier(nullptr, &data::RepositoryHub::instance());
        QVERIFY(testkit::await(notifier.load(m_f->classroom, cycleId)));
        const CycleSynthesisState &s = notifier.state();
        QVERIFY(!s.error);
        QCOMPARE(s.family.value_or(QString()), family);
        // Amine and Salma; Omar gets no row even in Handball, where he has a mark.
        QCOMPARE(s.rows.size(), 2);
        for (const auto &[id, expected] : {std::pair{m_f->amine, amine}, std::pair{m_f->salma, salma}}) {
            const CycleSynthesisRow *r = rowOf(s, id);
            QVERIFY(r);
            QCOMPARE((QList<double>{r->behaviour, r->conceptual, r->individual, r->collective, r->total}),
                     expected);

            // The file sheet's mark is the synthesis's own.
            const std::optional<StudentCycleGrade> grade =
                data::RepositoryHub::instance()
                    .run([&](data::RepositoryHub &hub) {
                        // The lambda captures by reference, which holds because result() waits for
                        // it before the loop goes on.
                        return computeStudentCycleGrade(hub, m_f->classroom, cycleId, id);
                    })
                    .result();
            // The one case where the two paths differ: the synthesis gives Salma a row with 4
            // points in gymnastics, while the single grade has no value when nothing is stored for
            // her.
            const bool nothingStored = cycle == QLatin1String("gym") && id == m_f->salma;
            QCOMPARE(grade.has_value(), !nothingStored);
            if (!grade)
                continue;
            QCOMPARE(grade->final, r->total);
            QCOMPARE(grade->com, r->behaviour);
            QCOMPARE(grade->con, r->conceptual);
            QCOMPARE(grade->indiv, r->individual);
            QCOMPARE(grade->coll, r->collective);
            QCOMPARE(grade->isAthletics, family == kFamilyAthletics);
        }
    }

    // One class's read holds its students' rows only; a whole cycle split by group gives each
    // group the same rows and marks as its own read.
    void inputsHoldTheStudentsAsked_data()
    {
        QTest::addColumn<QString>("cycle");
        QTest::newRow("handball") << "handball";
        QTest::newRow("long jump") << "longJump";
        QTest::newRow("floor gymnastics") << "gym";
    }
    void inputsHoldTheStudentsAsked()
    {
        QFETCH(QString, cycle);
        m_f->threeCycles();
        const qint64 cycleId = cycle == QLatin1String("handball") ? m_f->handball
                               : cycle == QLatin1String("gym")    ? m_f->gym
                                                                  : m_f->longJump;
        // A record with just its id is enough here, since the reads and the marks compared below
        // are matched by student id.
        const auto recordOf = [](qint64 id) {
            data::StudentRecord r;
            r.id = id;
            return r;
        };
        // Omar shares Salma's group on purpose: his Handball mark has to land in the second group
        // and stay out of Amine's.
        const QList<QList<data::StudentRecord>> groups{{recordOf(m_f->amine)},
                                                       {recordOf(m_f->salma), recordOf(m_f->omar)}};
        const QString level = m_f->classLevel;
        // Both ways of reading happen inside one run() on the same cycle, and the pair brings them
        // back together for comparison.
        const auto [parts, own] =
            data::RepositoryHub::instance()
                .run([&](data::RepositoryHub &hub) {
                    // Dereferenced unchecked because threeCycles() has just inserted the cycle.
                    const data::Cycle c = *hub.cycleRepository()->getCycleById(cycleId);
                    QList<SynthesisInputs> alone;
                    for (const QList<data::StudentRecord> &g : groups)
                        alone << readSynthesisInputs(hub, cycleId, level, c.sportName, c.sportType, g);
                    return std::pair{
                        splitByGroup(readWholeCycleInputs(hub, cycleId, level, c.sportName, c.sportType),
                                     groups),
                        alone};
                })
                .result();
        // Collects the students found anywhere in the inputs: deductions and routines are keyed by
        // student id, while the other three lists carry it in their records. A new kind of input
        // has to be added here, or the test will not notice rows of other students in it.
        const auto idsOf = [](const SynthesisInputs &in) {
            QSet<qint64> ids;
            for (auto it = in.deductions.cbegin(); it != in.deductions.cend(); ++it)
                ids << it.key();
            for (const data::ConceptualEval &e : in.conceptual)
                ids << e.studentId;
            for (auto it = in.routines.cbegin(); it != in.routines.cend(); ++it)
                ids << it.key();
            for (const data::AthleticsEval &e : in.athletics)
                ids << e.studentId;
            for (const data::AssessmentEval &e : in.assessments)
                ids << e.studentId;
            return ids;
        };
        // The student id comes first in each list, so equal marks given to the wrong student, or
        // in another order, still count as a difference.
        const auto marksOf = [](const SynthesisInputs &in) {
            QList<QList<double>> out;
            for (const CycleSynthesisRow &r : computeSynthesisRows(in))
                out << QList<double>{double(r.student.id.value_or(0)),
                                     r.behaviour,
                                     r.conceptual,
                                     r.individual,
                                     r.collective,
                                     r.total};
            return out;
        };
        QCOMPARE(parts.size(), 2);
        // Empty inputs would pass the subset check below and could match each other; Amine has
        // rows in all three cycles, so his group must not be empty.
        QVERIFY(!idsOf(own.at(0)).isEmpty());
        for (int g = 0; g < 2; ++g) {
            QSet<qint64> asked;
            for (const data::StudentRecord &r : groups.at(g))
                asked << *r.id;
            // subtract() changes the set it is called on, so it works on a copy. Anything left
            // over would be a student who was not asked for.
            QVERIFY(QSet<qint64>(idsOf(own.at(g))).subtract(asked).isEmpty());
            QCOMPARE(idsOf(parts.at(g)), idsOf(own.at(g)));
            QCOMPARE(marksOf(parts.at(g)), marksOf(own.at(g)));
        }
    }

    // The behaviour part counts the stored codes at the level's scale, as the register does,
    // whatever deduction the roll call stored (Amine in Handball: R then A, stored 0.25 + 0.5).
    void behaviourFollowsTheScale_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<double>("behaviour");
        // 4 - 0.25 - 0.5 = 3.25, where the stored deductions and the scale agree; the later rows
        // pull them apart.
        QTest::newRow("scale as at the roll call") << "none" << 3.25;
        // The late mark now costs 1: 4 - 1 - 0.5 = 2.5, although the roll call still holds 0.25.
        QTest::newRow("scale changed after the roll call") << "late costs 1" << 2.5;
        // With no saved rows, R and A together cost 0.6, which gives 3.4; the stored deductions
        // would have given 3.25.
        QTest::newRow("no saved scale: the official 2AC row") << "no scale" << 3.4;
        // The roll call stores a deduction of 2 with code D, and the result stays at 3.25 because
        // that amount is not used.
        QTest::newRow("a dispensed session costs nothing") << "D, 2 stored" << 3.25;
    }
    void behaviourFollowsTheScale()
    {
        QFETCH(QString, change);
        QFETCH(double, behaviour);
        m_f->threeCycles();
        // The change comes after threeCycles() has written the roll calls, so their stored
        // deductions stay as they were.
        if (change == u"late costs 1")
            m_f->saveDeduction(QStringLiteral("R"), 1.0);
        else if (change == u"no scale")
            m_f->db().execute(QStringLiteral("DELETE FROM penalty_config"));
        else if (change == u"D, 2 stored")
            m_f->rollCall(m_f->handball, 3, m_f->amine, QStringLiteral("D"), 2.0);

        CycleSynthesisNotifier notifier(nullptr, &data::RepositoryHub::instance());
        QVERIFY(testkit::await(notifier.load(m_f->classroom, m_f->handball)));
        const CycleSynthesisRow *r = rowOf(notifier.state(), m_f->amine);
        QVERIFY(r);
        QCOMPARE(r->behaviour, behaviour);
        // The single student's grade is worked out by a separate call, so it is checked too; both
        // have to follow the scale in the same way.
        const std::optional<StudentCycleGrade> grade =
            data::RepositoryHub::instance()
                .run([&](data::RepositoryHub &hub) {
                    return computeStudentCycleGrade(hub, m_f->classroom, m_f->handball, m_f->amine);
                })
                .result();
        QVERIFY(grade);
        QCOMPARE(grade->com, behaviour);
    }
};

ZOZ_TEST_CLASS(TestMarksData)
#include "tst_MarksData.moc"

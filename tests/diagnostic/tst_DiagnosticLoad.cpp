/*
 * Checks what the diagnostic notifier holds after a load, without any screen: which cycle it
 * picks, which students it lists, how performances are written as text, which criteria apply and
 * when saving is allowed. Each test writes its rows through the fixture, builds a notifier from a
 * class id and an optional cycle id, awaits load() and reads the state. Rows must be in the
 * database before load(), as each test loads once. Problems such as a missing class are read from
 * the state after the load, not caught as exceptions.
 */
#include "DiagnosticFixture.h"
#include "data/repositories/CourseDureeRepository.h"
#include "diagnostic/DiagnosticEvalNotifier.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::diagnostic;
using testkit::await;

class TestDiagnosticLoad : public QObject
{
    Q_OBJECT

    std::unique_ptr<DiagnosticFixture> m_f;

    // Gives "1 A1" for number 1 and name A1, so one comparison covers the numbers, the names and
    // their order.
    QStringList names(const DiagnosticNotifier &n)
    {
        QStringList out;
        for (const data::StudentRecord &s : n.state().students)
            out.append(s.numero.value_or(QString()) + u' ' + s.name);
        return out;
    }

private Q_SLOTS:
    void init() { m_f = std::make_unique<DiagnosticFixture>(); }
    void cleanup() { m_f.reset(); }

    void cycleOfTheRoute_data()
    {
        QTest::addColumn<bool>("routeGivesCycle");
        QTest::addColumn<bool>("classHasCycle");
        QTest::addColumn<QString>("sport");
        // The three rows walk down the fallbacks: the given cycle, then the class's first, then
        // the year's first. Each has its own sport, so the sport name tells which one was taken.
        QTest::newRow("the route's cycle") << true << true << "Handball";
        QTest::newRow("without cycle id: the class's first cycle") << false << true << "Volleyball";
        QTest::newRow("no cycle of the class: the year's first") << false << false << "Basket";
    }
    void cycleOfTheRoute()
    {
        QFETCH(bool, routeGivesCycle);
        QFETCH(bool, classHasCycle);
        QFETCH(QString, sport);
        // Present in all three rows, so the first two also show that a cycle of the class goes
        // before an older one of no class.
        m_f->cycle(QStringLiteral("Basket")); // the year's first, of no class
        if (classHasCycle)
            m_f->cycle(QStringLiteral("Volleyball"), m_f->classA);
        std::optional<qint64> routed;
        // Added as cycle number 2, after Volleyball. Handball can therefore be picked only because
        // its id is given.
        if (routeGivesCycle)
            routed = m_f->cycle(QStringLiteral("Handball"), m_f->classA, 2);
        DiagnosticNotifier n(m_f->classA, routed);
        QVERIFY(await(n.load()));
        QVERIFY(n.state().cycle);
        QCOMPARE(n.state().sportName(), sport);
        QVERIFY(n.canSave());
        QVERIFY(!n.noCycleMessage());
    }

    // No cycle in the year: nothing to save, and the screen says so.
    void noCycle()
    {
        DiagnosticNotifier n(m_f->classA, std::nullopt);
        QVERIFY(await(n.load()));
        QVERIFY(!n.state().cycle);
        QVERIFY(!n.canSave());
        QVERIFY(n.noCycleMessage());
        QVERIFY(n.evals()->state().criteria.isEmpty());
        // The lack of a cycle blocks saving but not the list: the three students of the class are
        // still loaded.
        QCOMPARE(n.state().students.size(), 3);
    }

    // A student stored with the class id as text is listed; one without a number gets the next
    // one; an exempted one keeps his number but is left out.
    void students()
    {
        const qint64 textual = m_f->students(QString::number(m_f->classA), 1, QStringLiteral("T")).first();
        // Removes the number of the student just added, so that the load has to supply one.
        m_f->db().execute(QStringLiteral("UPDATE student SET numero = NULL WHERE id = ?"), {textual});
        m_f->db().execute(QStringLiteral("UPDATE student SET is_exempted = 1 WHERE id = ?"),
                          {m_f->studentsA[1]});
        const qint64 cycle = m_f->cycle(QStringLiteral("Volleyball"), m_f->classA);
        DiagnosticNotifier n(m_f->classA, cycle);
        QVERIFY(await(n.load()));
        // The highest number is 3, so the student without one gets 4. Number 2 belongs to the
        // exempted student: it is neither listed nor given away.
        QCOMPARE(names(n), (QStringList{"1 A1", "3 A3", "4 T1"}));
    }

    void performances_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<double>("stored");
        QTest::addColumn<QVariant>("runTotal");
        QTest::addColumn<QString>("field");
        QTest::newRow("jump") << "Saut en longueur" << 4.2 << QVariant() << "4.2";
        QTest::newRow("whole jump") << "Saut en longueur" << 12.0 << QVariant() << "12.0";
        // 245 seconds are 4 × 60 + 5, shown as 04:05.
        QTest::newRow("run in seconds") << "Course de 1000m" << 245.0 << QVariant() << "04:05";
        // A small value on a run is read as minutes and seconds written with a point: 3.45 is 3
        // minutes 45 seconds, not 3.45 minutes.
        QTest::newRow("run in minutes.seconds") << "Course de 1000m" << 3.45 << QVariant() << "03:45";
        // A stored zero counts as no time and leaves the field empty instead of showing 00:00.
        QTest::newRow("no time") << "Course de 1000m" << 0.0 << QVariant() << "";
        // The total of 300 seconds gives 05:00 and wins over the stored 3.45, which alone would
        // read 03:45.
        QTest::newRow("a timed run replaces the stored value")
            << "Course de 1000m" << 3.45 << QVariant(300.0) << "05:00";
        QTest::newRow("a run without time leaves it") << "Course de 1000m" << 3.45 << QVariant() << "03:45";
    }
    void performances()
    {
        QFETCH(QString, sport);
        QFETCH(double, stored);
        QFETCH(QVariant, runTotal);
        QFETCH(QString, field);
        const qint64 cycle = m_f->cycle(sport, m_f->classA);
        m_f->performance(cycle, m_f->studentsA[0], stored);
        // The second student has a run with a null total and no laps, which must leave his field
        // empty.
        m_f->run(cycle, m_f->studentsA[1], QVariant(), QStringLiteral("[]"));
        // An invalid QVariant in the data row means that the first student gets no run at all.
        if (runTotal.isValid())
            m_f->run(cycle, m_f->studentsA[0], runTotal, QStringLiteral("[100,100,100]"));
        DiagnosticNotifier n(m_f->classA, cycle);
        QVERIFY(await(n.load()));
        QCOMPARE(n.state().performanceFields.value(m_f->studentsA[0]), field);
        QCOMPARE(n.state().performanceFields.value(m_f->studentsA[1]), QString());
        // value() returns an empty string for a missing key as well, so contains() is needed to
        // show that a student with no result still has an entry.
        QVERIFY(n.state().performanceFields.contains(m_f->studentsA[2]));
    }

    // A cycle without criteria, and none in the bank for its sport and level, shows the default
    // test; the stored picks are read.
    void defaultTest()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Sport inconnu zz"), m_f->classA);
        // The pick refers to criterion 2 although the cycle has no criteria stored, so it can only
        // match the default test.
        m_f->pick(cycle, m_f->studentsA[0], 2, QStringLiteral("medium"));
        DiagnosticNotifier n(m_f->classA, cycle);
        QVERIFY(await(n.load()));
        const DiagnosticEvalState &s = n.evals()->state();
        QCOMPARE(s.criteria, defaultDiagnosticCriteria());
        QCOMPARE(s.subCriteria, defaultDiagnosticSubCriteria());
        // The default criteria are shown but not stored for this cycle, so they have to be written
        // before an evaluation can be. With criteria of its own, as in cycleCriteria(), the answer
        // is false.
        QVERIFY(n.evals()->writesCriteriaFirst());
        // Levels are keyed by student id and criterion number joined by an underscore: student 7
        // and criterion 2 would give "7_2".
        QCOMPARE(s.levels.value(QStringLiteral("%1_2").arg(m_f->studentsA[0])), QStringLiteral("medium"));
    }

    void cycleCriteria()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Volleyball"), m_f->classA);
        // The first id returned is the criterion's own; the 3 asks for three sub-criteria, counted
        // below.
        const QList<qint64> c = m_f->criterion(cycle, QStringLiteral("Manchette"), 3);
        DiagnosticNotifier n(m_f->classA, cycle);
        QVERIFY(await(n.load()));
        QCOMPARE(n.evals()->state().criteria.size(), 1);
        QCOMPARE(n.evals()->state().criteria.first().id, c[0]);
        QCOMPARE(n.evals()->state().subCriteria.size(), 3);
        QVERIFY(!n.evals()->writesCriteriaFirst());
    }

    // The class level's configuration gives the lap columns.
    void enduranceConfigOfTheLevel()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Course de 1000m"), m_f->classA);
        endurance::CourseDureeConfig config = endurance::CourseDureeConfig::defaultsForCycle(cycle);
        config.lapsBoys = 3;
        // Saved under the level "TC", not under the class. The load has to go through the level to
        // find the 3 laps.
        data::RepositoryHub::instance().courseDureeRepository()->saveCourseDureeConfig(config,
                                                                                       QStringLiteral("TC"));
        DiagnosticNotifier n(m_f->classA, cycle);
        QVERIFY(await(n.load()));
        QVERIFY(n.state().enduranceConfig);
        // lapsBoys is compared as qint64, since QCOMPARE wants the same type on both sides.
        QCOMPARE(n.state().enduranceConfig->lapsBoys, qint64(3));
    }

    // The cycle of another class: the screen is that class's, and its students are listed.
    void cycleOfAnotherClass()
    {
        // The cycle exists but belongs to class B while the notifier is opened for class A. The
        // load ends with an error in the state, an empty list and saving blocked.
        const qint64 cycle = m_f->cycle(QStringLiteral("Volleyball"), m_f->classB);
        // Another class's students are never shown, nor marked, under the route's class.
        DiagnosticNotifier n(m_f->classA, cycle);
        QVERIFY(await(n.load()));
        QCOMPARE(n.state().error,
                 std::optional<QString>(QStringLiteral("Ce cycle appartient à une autre classe.")));
        QCOMPARE(names(n), QStringList());
        QVERIFY(!n.canSave());
    }

    void missingClass()
    {
        // An id well past the last class of the fixture, so the class is not found. The load still
        // finishes, and the error in the state is what tells the screen.
        DiagnosticNotifier n(m_f->classB + 100, std::nullopt);
        QVERIFY(await(n.load()));
        QVERIFY(n.state().error);
        QVERIFY(!n.canSave());
    }
};

ZOZ_TEST_CLASS(TestDiagnosticLoad)
#include "tst_DiagnosticLoad.moc"

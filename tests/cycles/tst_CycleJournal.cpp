/*
 * Tests the class journal of a cycle at two levels: the notifier that loads and orders entries,
 * and the screen on which a teacher adds, deletes and resolves them. Entries are either inserted
 * straight into the table or typed into the screen, then read back from the notifier's state. The
 * fixture gives each test one class with two cycles, so filtering by cycle can be told apart from
 * filtering by class.
 */
#include "CyclesFixture.h"
#include "FakeMutations.h"
#include "cycles/ClassObservationsNotifier.h"
#include "cycles/CycleJournalScreen.h"
#include "app/widgets/ChoiceGroup.h"
#include "testkit/Await.h"
#include "testkit/WaitUntil.h"
#include "testkit/TestMain.h"

#include <QAbstractButton>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

using namespace zoz;
using namespace zoz::cycles;
using testkit::await;

namespace {

// Keeps the order of the state, so comparing the list checks the sorting as well as the selection.
QStringList contents(const ClassObservationsState &s)
{
    QStringList out;
    for (const data::ClassObservation &o : s.observations)
        out << o.content;
    return out;
}

} // namespace

class TestCycleJournal : public QObject
{
    Q_OBJECT

    std::unique_ptr<CyclesFixture> m_f;
    qint64 m_class = 0, m_cycle = 0, m_otherCycle = 0;

    // Inserts directly into the table, without the notifier or the mutation counter. The cycle is
    // a QVariant so that an empty one can be stored as NULL, meaning an entry not tied to any
    // cycle.
    qint64 note(const QString &content, const QString &date, const QVariant &cycle,
                const QString &type = QStringLiteral("observation"))
    {
        return m_f->insert(QStringLiteral("class_observation"), {{QStringLiteral("classroom_id"), m_class},
                                                                 {QStringLiteral("cycle_id"), cycle},
                                                                 {QStringLiteral("type"), type},
                                                                 {QStringLiteral("observation_date"), date},
                                                                 {QStringLiteral("content"), content}});
    }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<CyclesFixture>();
        m_class = m_f->classroom(QStringLiteral("2AC-1"), QStringLiteral("2AC"));
        m_f->cycle(&m_cycle, 1, 1, m_class);
        // The second cycle belongs to the same class. Its entries can be left out only by the
        // cycle filter.
        m_f->cycle(&m_otherCycle, 2, 1, m_class);
    }
    void cleanup() { m_f.reset(); }

    // Newest date first, then the latest id; an entry without cycle shows in every cycle.
    void ordering_data()
    {
        QTest::addColumn<bool>("withCycle");
        QTest::addColumn<QStringList>("expected");
        // "other" is missing because it belongs to the second cycle, while "shared" has no cycle
        // and stays.
        QTest::newRow("cycle") << true << QStringList{"b", "a", "shared", "old"};
        QTest::newRow("every entry") << false << QStringList{"b", "a", "other", "shared", "old"};
    }
    void ordering()
    {
        QFETCH(bool, withCycle);
        note(QStringLiteral("old"), QStringLiteral("2026-01-02"), m_cycle);
        note(QStringLiteral("shared"), QStringLiteral("2026-01-05"), QVariant());
        note(QStringLiteral("other"), QStringLiteral("2026-01-06"), m_otherCycle);
        // "a" and "b" share a date and "b" is inserted second, so its higher id must put it first.
        // The remaining entries go in oldest first, the reverse of the expected order.
        note(QStringLiteral("a"), QStringLiteral("2026-01-09"), m_cycle);
        note(QStringLiteral("b"), QStringLiteral("2026-01-09"), m_cycle);
        ClassObservationsNotifier notifier;
        // Without a cycle id the notifier returns the entries of the whole class.
        QVERIFY(await(notifier.loadObservations(m_class, withCycle ? std::optional(m_cycle) : std::nullopt)));
        QTEST(contents(notifier.state()), "expected");
    }

    void addAndDeleteAsATeacher()
    {
        FakeMutations mutations;
        // The counter is declared before the screen that keeps its address, so it is destroyed
        // after it.
        CycleJournalScreen screen({}, m_class, m_cycle, &mutations);
        screen.resize(900, 700);
        screen.show();
        // The first load must be over before anything is submitted, or its result could mix with
        // the entry added below.
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().loading; }));

        // Blanks only: nothing written.
        screen.editor()->setPlainText(QStringLiteral("   "));
        // The future still finishes for blank text, but its result is empty, which is how a
        // refused entry is told from a stored one.
        auto blank = screen.submitEntry();
        QVERIFY(await(blank));
        QVERIFY(!blank.result());
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM class_observation")), 0);

        // Choosing homework changes both the type to be stored and the wording of the submit
        // button.
        screen.typeGroup()->button(1)->click();
        QCOMPARE(screen.entryType(), QStringLiteral("homework"));
        QCOMPARE(screen.submitButton()->text(), QStringLiteral("Ajouter le devoir"));
        screen.editor()->setPlainText(QStringLiteral("  Fiche tactique  "));
        auto added = screen.submitEntry();
        QVERIFY(await(added));
        QVERIFY(added.result());
        // The surrounding blanks are trimmed, and the entry takes the cycle the screen was opened
        // for.
        QCOMPARE(added.result()->content, QStringLiteral("Fiche tactique"));
        QCOMPARE(added.result()->cycleId, std::optional(m_cycle));
        // Exactly 1, so the blank attempt before it was not announced as a change. The deletion
        // below brings it to 2.
        QCOMPARE(mutations.count, 1);
        QVERIFY(screen.editor()->toPlainText().isEmpty());
        QCOMPARE(contents(screen.notifier()->state()), QStringList{QStringLiteral("Fiche tactique")});

        auto removed = screen.deleteEntry(screen.notifier()->state().observations.first(),
                                          QStringLiteral("Devoir supprimé."));
        QVERIFY(await(removed));
        QVERIFY(removed.result());
        QCOMPARE(mutations.count, 2);
        QVERIFY(screen.notifier()->state().observations.isEmpty());
    }

    // An assessment report stored as an observation is an alert; resolving it deletes it.
    void resolveAlert()
    {
        // Stored with the default type "observation": it is the content that makes this entry an
        // alert.
        note(QStringLiteral(
                 "⚠️ [RAPPORT D'ÉVALUATION INCOMPLÈTE]\n• Type de Test : Évaluation sommative\n"
                 "• Statut : 3 élèves non évalués"),
             QStringLiteral("2026-01-09"), m_cycle);
        // Passing no mutation counter is allowed; resolving the alert has to work without one.
        CycleJournalScreen screen({}, m_class, m_cycle, nullptr);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return screen.notifier()->state().observations.size() == 1; }));
        QVERIFY(screen.notifier()->state().observations.first().isIncompleteEvaluationAlert());
        QPushButton *open = nullptr;
        // The entry reaches the state before its card is certain to exist, so the button is
        // awaited separately.
        QVERIFY(testkit::waitUntil([&] {
            for (QPushButton *b : screen.findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Consulter le rapport détaillé"))
                    open = b;
            return open != nullptr;
        }));
        // Scheduled before the click because the report opens as a modal window. The timer fires
        // from the event loop while that window is active and presses its resolve button.
        QTimer::singleShot(50, [] {
            for (QPushButton *b : QApplication::activeModalWidget()->findChildren<QPushButton *>())
                if (b->text() == QStringLiteral("Marquer comme résolu"))
                    b->click();
        });
        open->click();
        // Polled because the deletion may end after the window has closed; the table is then
        // checked for the same result.
        QVERIFY(testkit::waitUntil([&] { return screen.notifier()->state().observations.isEmpty(); }));
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM class_observation")), 0);
    }
};

// The .moc include below supplies the meta-object code for the Q_OBJECT class declared in this
// source.
ZOZ_TEST_CLASS(TestCycleJournal)
#include "tst_CycleJournal.moc"

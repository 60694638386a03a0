/*
 * Drives a real diagnostic screen through its group filter bar and its two-group dialog, then
 * checks the notifier's state, the listed students, the menu texts and the snack messages. Each
 * test first stores temporary groups, and attendance where it matters, then opens the screen and
 * acts by emitting signals or clicking buttons. The helpers read from the one screen held by the
 * class, so open() has to come before them. Messages are short-lived, which is why they are read
 * before anything that runs the event loop for long.
 */
#include "GroupsFixture.h"
#include "app/widgets/SnackBar.h"
#include "assessment/GroupFilterBar.h"
#include "assessment/TwoGroupsDialog.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "diagnostic/DiagnosticScreen.h"
#include "testkit/TestMain.h"
#include "testkit/WaitUntil.h"

#include <QComboBox>
#include <QDate>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zoz;
using namespace zoz::diagnostic;

// The group filter of the diagnostic grid: one group, two groups shown together, and back to
// the whole class.
class TestDiagnosticGroupDisplay : public QObject
{
    Q_OBJECT

    std::unique_ptr<GroupsFixture> m_f;
    // Declared after the fixture, so it is destroyed before it even without cleanup().
    std::unique_ptr<DiagnosticScreen> m_screen;

    // Groups of consecutive students, named "Groupe A", "Groupe B"…
    void storeGroups(const QList<int> &sizes)
    {
        // One counter runs across the groups, so nobody is in two of them: sizes 6, 7, 7 take
        // students 0 to 5, 6 to 12 and 13 to 19. The sizes may add up to 20 at most, the length of
        // the fixture's list.
        QList<TemporaryGroup> groups;
        int next = 0;
        for (int g = 0; g < sizes.size(); ++g) {
            TemporaryGroup group;
            // The first group gets id "g0" and name "Groupe A". The name is what the tests pass to
            // choose() and find again in selectedGroupNames.
            group.id = QStringLiteral("g%1").arg(g);
            group.name = QStringLiteral("Groupe ") + QChar(u'A' + g);
            for (int i = 0; i < sizes[g]; ++i) {
                // Only the id is filled in; name, number and gender stay unset in the stored copy.
                data::StudentRecord s;
                s.id = m_f->students[next++];
                group.students.append(s);
            }
            groups.append(group);
        }
        TemporaryGroupsStorageService::instance().save(m_f->classroom, m_f->cycle, groups,
                                                       QStringLiteral("diag"));
    }

    // The last student absent today: he is in no group.
    void markLastAbsent()
    {
        // The attendance row needs the id of its session, so the session goes in first. It carries
        // today's date, because the tests count on the absence of the current day.
        const qint64 session =
            m_f->insert(QStringLiteral("session"),
                        {{QStringLiteral("cycle_id"), m_f->cycle},
                         {QStringLiteral("session_number"), 1},
                         {QStringLiteral("date"), QDate::currentDate().toString(Qt::ISODate)}});
        m_f->insert(QStringLiteral("attendance"), {{QStringLiteral("session_id"), session},
                                                   {QStringLiteral("student_id"), m_f->students.last()},
                                                   {QStringLiteral("state_code"), QStringLiteral("A")}});
    }

    DiagnosticScreen &open()
    {
        // Groups and attendance must be stored before this call, since the tests wait for one load
        // only and then read the result.
        m_screen = std::make_unique<DiagnosticScreen>(app::ShellContext{}, m_f->classroom, m_f->cycle,
                                                      DiagnosticServices{});
        m_screen->resize(1100, 700);
        m_screen->show();
        // QVERIFY contains a bare return, which does not compile in a function returning a
        // reference, hence the void lambda. A timeout marks the test as failed, but open() still
        // goes on and returns the screen.
        [&] { QVERIFY(testkit::waitUntil([&] { return !m_screen->notifier()->state().isLoading; })); }();
        return *m_screen;
    }

    QStringList menu() const
    {
        QStringList out;
        QComboBox *choice = m_screen->groupFilterBar()->choice();
        for (int i = 0; i < choice->count(); ++i)
            out.append(choice->itemText(i));
        return out;
    }

    // Looks an entry up by its data, not its visible text: the data is "Groupe A" where the menu
    // shows "G.A". The signal is emitted by hand because Qt sends activated() for a user's choice,
    // not for setCurrentIndex(). A failed check leaves only this helper, not the calling test.
    void choose(const QString &value)
    {
        QComboBox *choice = m_screen->groupFilterBar()->choice();
        const int index = choice->findData(value);
        QVERIFY(index >= 0);
        Q_EMIT choice->activated(index);
    }

    QList<qint64> visibleIds() const
    {
        QList<qint64> ids;
        // Keeps the order of the rows, so first() is the top student of the grid. A record without
        // an id would appear as 0.
        for (const data::StudentRecord &s : m_screen->notifier()->visibleStudents())
            ids.append(s.id.value_or(0));
        return ids;
    }

    // An empty string stands for no message at all, which the cancelled case relies on.
    QString snackText() const
    {
        app::SnackBar *bar = app::SnackBar::current(m_screen.get());
        return bar ? bar->text() : QString();
    }

private Q_SLOTS:
    void init() { m_f = std::make_unique<GroupsFixture>(); }
    void cleanup()
    {
        // The screen goes first, while the profile and the database behind it still exist.
        m_screen.reset();
        m_f.reset();
    }

    void noGroupNoBar()
    {
        DiagnosticScreen &screen = open();
        // isHidden() tells whether the widget itself was hidden, whereas isVisible() also depends
        // on its parents.
        QVERIFY(screen.groupFilterBar()->isHidden());
    }

    void oneGroup()
    {
        markLastAbsent();
        // Nineteen students fill the only group, which leaves out exactly the last one, the
        // student just marked absent.
        storeGroups({19});
        DiagnosticScreen &screen = open();
        assessment::GroupFilterBar *bar = screen.groupFilterBar();
        QVERIFY(!bar->isHidden());
        QVERIFY(bar->twoGroupsChip()->isHidden());
        QVERIFY(!bar->resetButton()->isHidden()); // stored groups come in group order
        QCOMPARE(menu(), (QStringList{"Tous Grp", "G.A"}));
        // Without a chosen group the absent student is still listed, so all 20 are there; the
        // group then cuts the list to 19.
        QCOMPARE(visibleIds().size(), 20);
        choose(QStringLiteral("Groupe A"));
        QCOMPARE(visibleIds().size(), 19);
        QVERIFY(!visibleIds().contains(m_f->students.last()));
        // Called directly because one group offers neither the chip nor the menu entry. The
        // request is answered with a message and no dialog.
        screen.openTwoGroupPicker();
        QVERIFY(!screen.twoGroupPicker());
        QCOMPARE(snackText(), QStringLiteral("Veuillez d'abord créer au moins 2 groupes temporaires."));
    }

    void twoOfThree()
    {
        storeGroups({6, 7, 7});
        DiagnosticScreen &screen = open();
        QVERIFY(!screen.groupFilterBar()->twoGroupsChip()->isHidden());
        QCOMPARE(menu(), (QStringList{"Tous Grp", "G.A", "G.B", "G.C", "2 Groupes..."}));
        // This value opens the dialog instead of naming a group to show.
        choose(QStringLiteral("__select_two_dialog__"));
        assessment::TwoGroupsDialog *picker = screen.twoGroupPicker();
        QVERIFY(picker);
        QCOMPARE(picker->chosen(), (QStringList{"Groupe A", "Groupe B"}));
        // The pair was A, B. A third click pushes out the oldest choice, A, and leaves B, C.
        picker->tiles().at(2)->click();
        QCOMPARE(picker->chosen(), (QStringList{"Groupe B", "Groupe C"}));
        QVERIFY(picker->statusText().contains(QStringLiteral("2 groupes sélectionnés : G.B vs G.C")));
        // A click on a chosen tile takes it out, so only C remains and the show button is disabled
        // until there are two again.
        picker->tiles().at(1)->click();
        QVERIFY(!picker->showButton()->isEnabled());
        QVERIFY(picker->statusText().contains(QStringLiteral("Choisissez exactement 2 groupes (1/2)")));
        // A is added after C, so the pair is held in click order as C, A. The state and the
        // message keep that order, while the menu label and the rows follow group order.
        picker->tiles().at(0)->click();
        picker->showButton()->click();
        const QString shown = snackText(); // a short message: read as it shows
        QVERIFY(testkit::waitUntil([&] { return !screen.twoGroupPicker(); }));
        QCOMPARE(screen.notifier()->state().display.selectedGroupNames,
                 (QStringList{"Groupe C", "Groupe A"}));
        QCOMPARE(screen.notifier()->state().display.sortMode, QStringLiteral("group"));
        // Groups A and C hold 6 + 7 = 13 students.
        QCOMPARE(visibleIds().size(), 13);
        QCOMPARE(visibleIds().first(), m_f->students[0]); // group A comes first in group order
        QCOMPARE(shown, QStringLiteral("👥 Affichage des 2 groupes : G.C + G.A (13 élèves)"));
        // The last entry, which read "2 Groupes..." before, now names the active pair.
        QCOMPARE(menu().at(4), QStringLiteral("G.A+G.C"));
        QCOMPARE(screen.groupFilterBar()->choice()->currentData().toString(),
                 QStringLiteral("__two_groups_active__"));
        shot(&screen, "diagnostic-two-groups");

        // One group from the menu replaces the pair; "Tous Grp" keeps the group order.
        choose(QStringLiteral("Groupe B"));
        QCOMPARE(screen.notifier()->state().display.selectedGroupNames, QStringList{"Groupe B"});
        choose(QStringLiteral("all"));
        QVERIFY(screen.notifier()->state().display.selectedGroupNames.isEmpty());
        QCOMPARE(screen.notifier()->state().display.sortMode, QStringLiteral("group"));
        // Choosing "all" only removed the selection; this call also takes the sort mode back to
        // "default", and with both cleared the reset button goes away.
        screen.resetGroupDisplay();
        QCOMPARE(screen.notifier()->state().display.sortMode, QStringLiteral("default"));
        QVERIFY(screen.groupFilterBar()->resetButton()->isHidden());
        QCOMPARE(snackText(), QStringLiteral("Affichage réinitialisé : toute la classe"));
    }

    void pickerAnswers_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("sortMode");
        QTest::addColumn<QString>("snack");
        QTest::newRow("all groups") << QStringLiteral("all") << QStringList() << QStringLiteral("group")
                                    << QStringLiteral("Affichage réinitialisé : tous les groupes");
        QTest::newRow("cancelled") << QStringLiteral("cancel") << QStringList{"Groupe B"}
                                   << QStringLiteral("default") << QString();
    }

    void pickerAnswers()
    {
        QFETCH(QString, button);
        QFETCH(QStringList, names);
        QFETCH(QString, sortMode);
        QFETCH(QString, snack);
        storeGroups({10, 10});
        DiagnosticScreen &screen = open();
        // Stored groups start the screen in group order. Setting "default" first lets the rows
        // tell the answers apart: "all" switches to "group", cancelling leaves the mode alone.
        screen.notifier()->setSortMode(QStringLiteral("default"));
        // A selection made before the dialog opens shows whether the answer clears it or keeps it.
        choose(QStringLiteral("Groupe B"));
        screen.groupFilterBar()->twoGroupsChip()->click();
        assessment::TwoGroupsDialog *picker = screen.twoGroupPicker();
        QVERIFY(picker);
        (button == u"all" ? picker->allButton() : picker->cancelButton())->click();
        const QString shown = snackText(); // shown for a second only: read at once
        QVERIFY(testkit::waitUntil([&] { return !screen.twoGroupPicker(); }));
        QCOMPARE(screen.notifier()->state().display.selectedGroupNames, names);
        QCOMPARE(screen.notifier()->state().display.sortMode, sortMode);
        // The button is hidden only when no group is selected and the order is the default one.
        // Both rows expect it shown: the first because of the group order, the second because of
        // Groupe B.
        QCOMPARE(screen.groupFilterBar()->resetButton()->isHidden(),
                 names.isEmpty() && sortMode == u"default");
        QCOMPARE(shown, snack);
    }

    void countsTheGirlsOnly()
    {
        // Girls sit at odd indexes, so students 0 to 3 hold two (1 and 3) and students 4 to 7 hold
        // two (5 and 7). Without the filter the pair would count 8.
        storeGroups({4, 4, 12});
        DiagnosticScreen &screen = open();
        screen.notifier()->setGenderFilter(QStringLiteral("F"));
        screen.openTwoGroupPicker();
        assessment::TwoGroupsDialog *picker = screen.twoGroupPicker();
        QVERIFY(picker);
        // No tile is clicked: the dialog opens with the first two groups chosen, and that pair is
        // accepted as it is.
        picker->showButton()->click();
        const QString shown = snackText();
        QVERIFY(testkit::waitUntil([&] { return !screen.twoGroupPicker(); }));
        QCOMPARE(visibleIds().size(), 4); // two girls in each of the first two groups
        QCOMPARE(shown, QStringLiteral("👥 Affichage des 2 groupes : G.A + G.B (4 élèves)"));
    }
};

ZOZ_TEST_CLASS(TestDiagnosticGroupDisplay)
#include "tst_DiagnosticGroupDisplay.moc"

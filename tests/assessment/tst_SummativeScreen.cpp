/*
 * Opens the assessment screen on a temporary fixture and checks what its table model, grid,
 * notifier and group filter bar show after real clicks and key presses. Each test stores its class
 * and cycle rows before it builds the screen, then waits until the notifier's state is no longer
 * loading, since the assertions that follow read what that load produced. From there control goes
 * through the widgets, and the results are read back from the model or the notifier state. The
 * screens are locals of the test functions, so they are gone before the fixture is released.
 */
#include "SummativeFixture.h"
#include "app/bus/AppRefreshBus.h"
#include "app/router/ScreenRegistry.h"
#include "assessment/AssessmentScreens.h"
#include "app/widgets/ChoiceGroup.h"
#include "app/widgets/StudentGridView.h"
#include "assessment/AssessmentEvalNotifier.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/AssessmentScreen.h"
#include "assessment/AssessmentTableModel.h"
#include "assessment/GroupFilterBar.h"
#include "assessment/TwoGroupsDialog.h"
#include "platform/Preferences.h"
#include "testkit/Await.h"
#include "testkit/WaitUntil.h"
#include "testkit/TestMain.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

using namespace zoz;
using namespace zoz::assessment;

namespace {

// Saves a picture of the widget as name.png, but only when ZOZ_SHOTS names a directory. In an
// ordinary run it returns at once and adds no delay. The directory has to exist already, and a
// failed save does not fail the test.
void shot(QWidget *w, const QString &name)
{
    const QString dir = qEnvironmentVariable("ZOZ_SHOTS");
    if (dir.isEmpty())
        return;
    // Keeps the event loop running for a moment so that pending layout and paint events are
    // handled before the grab.
    QTest::qWait(100);
    w->grab().save(dir + u'/' + name + QStringLiteral(".png"));
}

// Reads one column from top to bottom as displayed text, in the model's current row order, so the
// result follows the active filter and sort.
QStringList modelColumn(AssessmentTableModel *model, int column)
{
    QStringList out;
    for (int r = 0; r < model->rowCount(); ++r)
        out.append(model->index(r, column).data().toString());
    return out;
}

} // namespace

class TestSummativeScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<SummativeFixture> m_f;

    // A class of 30 (every third a girl), a cycle of the sport with one session where the first
    // student is absent.
    qint64 classWithCycle(const QString &name, const QString &level, const QString &sport, qint64 *cycleId,
                          QList<qint64> *ids)
    {
        // Rows go in from parent to child because each one needs the id of the one before: class,
        // students, cycle, session, attendance. The student ids are appended to the caller's list,
        // which must come in empty, otherwise ids->first() would mark the wrong student absent.
        const qint64 cls = m_f->classroom(name, level);
        // Numbers 3, 6, 9 up to 30 are divisible by three, which gives 10 girls and 20 boys. Five
        // of the girls are among the first 15 students; the group test counts on that split.
        for (int i = 1; i <= 30; ++i)
            ids->append(
                m_f->insert(QStringLiteral("student"),
                            {{QStringLiteral("classroom_id"), cls},
                             {QStringLiteral("name"), QStringLiteral("Élève %1 %2").arg(name).arg(i)},
                             {QStringLiteral("numero"), QString::number(i)},
                             {QStringLiteral("gender"), i % 3 ? QStringLiteral("M") : QStringLiteral("F")}}));
        *cycleId = m_f->cycle(sport, cls);
        const qint64 session =
            m_f->insert(QStringLiteral("session"),
                        {{QStringLiteral("cycle_id"), *cycleId}, {QStringLiteral("session_number"), 1}});
        // Student 1 is a boy, so his absence never changes the number of girls.
        m_f->insert(QStringLiteral("attendance"), {{QStringLiteral("session_id"), session},
                                                   {QStringLiteral("student_id"), ids->first()},
                                                   {QStringLiteral("state_code"), QStringLiteral("A")}});
        return cls;
    }

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each test function and around each data row, so no
    // rows carry over from one sport to the next.
    void init() { m_f = std::make_unique<SummativeFixture>(); }
    void cleanup() { m_f.reset(); }

    void eachFamily_data()
    {
        // The last header tells the three grids apart: it carries both the total's wording and its
        // scale, which differ with the sport and the level.
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("lastHeader");
        QTest::newRow("football") << QStringLiteral("Football") << QStringLiteral("1AC")
                                  << QStringLiteral("TOTAL /14");
        QTest::newRow("long jump") << QStringLiteral("Saut en longueur") << QStringLiteral("3AC")
                                   << QStringLiteral("TOTAL /12");
        QTest::newRow("gymnastics") << QStringLiteral("Gymnastique au sol") << QStringLiteral("2BAC")
                                    << QStringLiteral("NOTE FINALE (PROC.)\n/ 14.0 pts");
    }
    // Each family's grid: the absent student last and not marked, the names follow the rows,
    // the keyboard moves through the cells, a narrow window keeps the name column.
    void eachFamily()
    {
        QFETCH(QString, sport);
        QFETCH(QString, level);
        QFETCH(QString, lastHeader);
        qint64 cycle = 0;
        QList<qint64> ids;
        const qint64 cls = classWithCycle(QStringLiteral("C"), level, sport, &cycle, &ids);
        AssessmentScreen screen({}, cls, cycle, {});
        screen.resize(1200, 760);
        screen.show();
        // The load finishes through the event loop, so the state has to be polled; reading the
        // model straight after show() could find it still empty.
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        AssessmentTableModel *model = screen.model();
        QCOMPARE(model->rowCount(), 30);
        QVERIFY(screen.banner()->text().startsWith(QStringLiteral("Sport : ")));
        QCOMPARE(model->headerData(model->columnCount() - 1, Qt::Horizontal).toString(), lastHeader);
        QCOMPARE(model->students().last().id.value_or(0), ids.first()); // "A" is listed last
        // Row 29 is the last of the 30 rows, hence the absent student's. His total is a text and
        // not a zero mark.
        const QString lastCell = model->index(29, model->columnCount() - 1).data().toString();
        QCOMPARE(lastCell, QStringLiteral("Non Noté"));
        // The way back keeps the cycle and the view in the query, so leaving the screen returns to
        // the same place in the class page.
        QCOMPARE(screen.notifier()->backLocation(),
                 QStringLiteral("/classes/%1?cycleId=%2&view=3").arg(cls).arg(cycle));
        shot(&screen, QStringLiteral("family-") + QString::fromLatin1(QTest::currentDataTag()));

        app::StudentGridView *grid = screen.grid();
        grid->setFocus();
        // Starting from cell (0, 0), Right leads to (0, 1) and Down then to (1, 1).
        grid->setCurrentIndex(model->index(0, 0));
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Down);
        QCOMPARE(grid->currentIndex(), model->index(1, 1));
        // The student names are drawn by the vertical header. Its offset must equal the scroll
        // bar's value after scrolling, otherwise names would stand beside another student's marks.
        grid->verticalScrollBar()->setValue(10 * 52);
        grid->horizontalScrollBar()->setValue(grid->horizontalScrollBar()->maximum());
        QCOMPARE(grid->verticalHeader()->offset(), grid->verticalScrollBar()->value());
        QCOMPARE(grid->verticalHeader()->width(), 280);
        // The horizontal scroll bar is still at the far right here, and the name column must keep
        // its 280 pixels when the window shrinks from 1200 to 700.
        screen.resize(700, 760);
        QTest::qWait(50);
        QCOMPARE(grid->verticalHeader()->width(), 280);
        shot(&screen, QStringLiteral("family-") + QString::fromLatin1(QTest::currentDataTag()) +
                          QStringLiteral("-narrow"));
    }

    // The girls, the group order of stored groups, then two groups side by side.
    void groupsAndFilters()
    {
        qint64 cycle = 0;
        QList<qint64> ids;
        const qint64 cls = classWithCycle(QStringLiteral("F"), QStringLiteral("TC"),
                                          QStringLiteral("Football"), &cycle, &ids);
        QStringList a, b;
        // Groupe A gets the first 15 ids, the absent student among them, and Groupe B the other
        // 15.
        for (int i = 0; i < 30; ++i)
            (i < 15 ? a : b).append(QString::number(ids[i]));
        // The groups must be stored before the screen is built, under a key made of the class id
        // and the cycle id. The two-argument form of arg() fills both id lists in one pass.
        platform::Preferences::setString(
            QStringLiteral("temp_groups_%1_%2_bilan").arg(cls).arg(cycle),
            QStringLiteral(R"([{"id":"g1","name":"Groupe A","color":4280191205,"student_ids":[%1]},)"
                           R"({"id":"g2","name":"Groupe B","color":4294940672,"student_ids":[%2]}])")
                .arg(a.join(u','), b.join(u',')));
        AssessmentScreen screen({}, cls, cycle, {});
        screen.resize(1200, 760);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QCOMPARE(screen.notifier()->state().temporaryGroups.size(), 2);
        QCOMPARE(screen.notifier()->state().temporaryGroups[0].students.size(),
                 14); // the absent one left out
        // Stored groups are enough to select the group order and show the filter bar; nothing has
        // been clicked yet.
        QCOMPARE(screen.sortChoice()->current(), 1);
        QVERIFY(screen.groupFilterBar()->isVisible());
        QVERIFY(!screen.groupsButton()->isEnabled()); // no group formation yet
        shot(&screen, QStringLiteral("groups-order"));

        // The gender filter stays on for the rest of this test, so every later row count is a
        // count of girls.
        screen.genderChoice()->button(2)->click();
        QCOMPARE(screen.model()->rowCount(), 10);
        shot(&screen, QStringLiteral("groups-girls"));

        screen.groupFilterBar()->twoGroupsChip()->click();
        TwoGroupsDialog *dialog = screen.twoGroupsDialog();
        QVERIFY(dialog);
        // The dialog opens with both groups already chosen, which is why its button is enabled
        // before any tile is clicked.
        QVERIFY(dialog->showButton()->isEnabled());
        shot(dialog, QStringLiteral("groups-dialog"));
        // Clicking a chosen tile releases it. One group out of two remains, so the button is
        // disabled until the second click chooses it again.
        dialog->tiles()[1]->click();
        QVERIFY(!dialog->showButton()->isEnabled());
        QCOMPARE(dialog->statusText(), QStringLiteral("ℹ Choisissez exactement 2 groupes (1/2)"));
        dialog->tiles()[1]->click();
        dialog->showButton()->click();
        QCOMPARE(screen.notifier()->state().display.selectedGroupNames.size(), 2);
        // The combo box has an entry of its own for the two-group view, recognised by its data and
        // not by its label.
        QCOMPARE(screen.groupFilterBar()->choice()->currentData().toString(),
                 QStringLiteral("__two_groups_active__"));
        // Five girls from each group make 10.
        const int girls = screen.model()->rowCount();
        QCOMPARE(girls, 10);

        screen.groupFilterBar()->choice()->setCurrentIndex(1);
        // QComboBox emits activated() only for a user's choice, not for setCurrentIndex(), so the
        // signal is sent by hand to make the filter react.
        Q_EMIT screen.groupFilterBar()->choice()->activated(1);
        QCOMPARE(screen.model()->rowCount(), 5); // the girls of Groupe A
        shot(&screen, QStringLiteral("groups-one"));
        screen.groupFilterBar()->resetButton()->click();
        // The reset drops the group choice and the group order but leaves the gender filter alone:
        // 10 rows come back, not 30.
        QCOMPARE(screen.notifier()->state().display.sortMode, QStringLiteral("default"));
        QCOMPARE(screen.model()->rowCount(), 10);
        // A present student without marks shows a zero total, unlike the absent one, who shows a
        // text.
        QCOMPARE(
            modelColumn(screen.model(), screen.model()->columnCount() - 1).count(QStringLiteral("0.00 /12")),
            10);
    }

    // The registered route: a malformed cycle id opens the class's own cycle; a revision of the
    // whole database empties the stored groups' cache.
    void registeredRoute()
    {
        app::ScreenRegistry registry;
        registerAssessmentScreens(registry, {});
        const qint64 own = m_f->cycle(QStringLiteral("Handball"), m_f->classA);
        app::RouteMatch match;
        match.pattern = QStringLiteral("/classes/:id/assessment");
        match.path = QStringLiteral("/classes/%1/assessment").arg(m_f->classA);
        match.pathParameters.insert(QStringLiteral("id"), QString::number(m_f->classA));
        // "9x" starts with a digit but is not a number. It must be refused as a whole and not read
        // as cycle 9.
        match.queryParameters.insert(QStringLiteral("cycleId"), QStringLiteral("9x"));
        std::unique_ptr<QWidget> page(registry.create(match, {}));
        // The registry hands back a plain QWidget owned by page; the cast proves that the route
        // built the assessment screen, and the pointer is valid only as long as page is.
        auto *screen = qobject_cast<AssessmentScreen *>(page.get());
        QVERIFY(screen);
        QVERIFY(testkit::waitUntil([&] { return !screen->notifier()->state().isLoading; }));
        QCOMPARE(screen->notifier()->state().cycle->id, own);

        auto &storage = diagnostic::TemporaryGroupsStorageService::instance();
        const QString key = QStringLiteral("temp_groups_%1_%2_bilan").arg(m_f->classA).arg(own);
        storage.save(m_f->classA, own, {{QStringLiteral("g"), QStringLiteral("Groupe A"), 0xFF000000, {}}},
                     QStringLiteral("bilan"));
        // Writing the preference directly goes around the storage service, so the stored text is
        // now an empty list while the service still remembers Groupe A.
        platform::Preferences::setString(key, QStringLiteral("[]"));
        // Groups are still found, which shows that this answer came from the cache. Without this
        // check the one after the notification would prove nothing.
        QVERIFY(storage.load({}, {}, m_f->classA, own, QStringLiteral("bilan")));
        app::AppRefreshBus::instance().notifyDataRestored();
        QVERIFY(!storage.load({}, {}, m_f->classA, own, QStringLiteral("bilan")));
    }

    // A class without a cycle of its own, while another class has one: its own "no cycle" state,
    // none of the other class's students, nothing saved.
    void noCycle()
    {
        // Only classB gets a cycle, so a lookup that ignored the class would find this one and the
        // test would fail.
        m_f->cycle(QStringLiteral("Handball"), m_f->classB);
        AssessmentScreen screen({}, m_f->classA, std::nullopt, {});
        screen.resize(1000, 600);
        screen.show();
        QVERIFY(testkit::waitUntil([&] { return !screen.notifier()->state().isLoading; }));
        QVERIFY(screen.notice()->isVisible());
        QCOMPARE(screen.notice()->text(),
                 QStringLiteral("Aucun cycle pour cette classe : créez un cycle pour saisir le Test Bilan."));
        QVERIFY(!screen.notifier()->state().cycle);
        // Saving is tried although there is no cycle; the short wait leaves time for a write that
        // was started in the background to reach the database.
        screen.saveAllButton()->click();
        QTest::qWait(50);
        // Row counts cannot be negative, so a sum of zero means that both tables are empty.
        QCOMPARE(m_f->count(QStringLiteral("SELECT COUNT(*) FROM athletics_eval")) +
                     m_f->count(QStringLiteral("SELECT COUNT(*) FROM assessment_eval")),
                 0);
        QCOMPARE(screen.banner()->text(), QStringLiteral("Sport : Activité EPS · TC1"));
        // With no cycle there is nothing to put in the query, so the location is the bare class
        // page.
        QCOMPARE(screen.notifier()->backLocation(), QStringLiteral("/classes/%1").arg(m_f->classA));
        shot(&screen, QStringLiteral("no-cycle"));
    }
};

// The class is declared in a .cpp file and uses Q_OBJECT, so the generated moc file has to be
// included after it.
ZOZ_TEST_CLASS(TestSummativeScreen)
#include "tst_SummativeScreen.moc"

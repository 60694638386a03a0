/*
 * Tests the class hub at three levels: the plain rules (head counts, reminder groups, titles,
 * choice of cycle and view), ClassHubNotifier loading its state from a database, and
 * ClassHubScreen showing that state. The rules run on rows of values; the other tests insert
 * records with addClass(), addCycle() and addStudent(), then load and compare. init() gives each
 * test and each data row a new profile and reads the active school year the helpers depend on.
 * Loading is asynchronous, so a test waits with await() or a QTRY_ macro before it reads the
 * state.
 */
#include "app/router/AppRouter.h"
#include "app/widgets/LoadErrorView.h"
#include "classes/ClassHubNotifier.h"
#include "classes/ClassHubScreen.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "domain/classes/HubRules.h"
#include "platform/Log.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QAccessible>
#include <QLabel>
#include <QTest>

using namespace zoz;
using namespace zoz::classes;
using testkit::await;

namespace {

// Only the cycle is filled in, since grouping is tested on that alone; nullopt is an observation
// that belongs to no cycle.
data::ClassObservation observation(std::optional<qint64> cycleId)
{
    data::ClassObservation o;
    o.cycleId = cycleId;
    return o;
}

// Id and number are separate arguments so that a test can give them different values and see which
// one a text shows.
data::Cycle cycle(qint64 id, int number, const QString &sport)
{
    data::Cycle c;
    c.id = id;
    c.cycleNumber = number;
    c.sportName = sport;
    return c;
}

using Genders = QList<std::optional<QString>>;
using Groups = QList<ReminderGroup>;

} // namespace

class TestClassHub : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // Active school year of the current profile, read again by init() because an id from an
    // earlier database means nothing in the new one.
    qint64 m_year = 0;

    // Asked for at each use and not kept in a member, so no test holds on to a database that
    // init() has replaced.
    std::shared_ptr<data::Database> db() { return data::DatabaseHelper::instance().database(); }
    // Returns the new row's id. The class goes into the active year and is not archived.
    qint64 addClass(const QString &name)
    {
        return db()->insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                          {QStringLiteral("level"), QStringLiteral("1AC")},
                                                          {QStringLiteral("school_year_id"), m_year},
                                                          {QStringLiteral("is_archived"), 0}});
    }
    // Without a class the column is written as NULL, which makes the cycle shared by the classes
    // of its year. The year is a parameter so that loads() can also place a cycle in a past one.
    qint64 addCycle(std::optional<qint64> classId, int number, qint64 year)
    {
        return db()->insert(QStringLiteral("cycle"),
                            {{QStringLiteral("school_year_id"), year},
                             {QStringLiteral("classroom_id"), classId ? QVariant(*classId) : QVariant()},
                             {QStringLiteral("cycle_number"), number},
                             {QStringLiteral("semester"), 1},
                             {QStringLiteral("sport_name"), QStringLiteral("Sport %1").arg(number)}});
    }
    // An empty gender is stored as NULL; such a student counts in the total but as neither boy nor
    // girl.
    void addStudent(qint64 classId, const QString &name, const QString &gender)
    {
        db()->insert(QStringLiteral("student"),
                     {{QStringLiteral("classroom_id"), classId},
                      {QStringLiteral("name"), name},
                      {QStringLiteral("gender"), gender.isEmpty() ? QVariant() : gender}});
    }

private Q_SLOTS:
    // Runs before each test function and each data row. The wait matters: the active year must be
    // read after the repositories have been set up again on the new profile.
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        m_year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
    }
    // Also runs when an assertion has ended a test early. The sink goes first because failedLoad()
    // lets it write to a list that lives only as long as that test function.
    void cleanup()
    {
        platform::Log::setSink(nullptr);
        m_profile.reset();
    }

    void headCounts_data()
    {
        QTest::addColumn<Genders>("genders");
        QTest::addColumn<HeadCounts>("expected");
        // The total comes first, then the two genders. GARÇON shows that case is ignored beyond
        // ASCII too.
        QTest::newRow("letters and words in any case")
            << Genders{QStringLiteral("m"), QStringLiteral("GARÇON"), QStringLiteral("f"),
                       QStringLiteral("Fille")}
            << HeadCounts{4, 2, 2};
        // Gender text is not trimmed, so "garçon " with its trailing blank matches nothing: three
        // students, none counted by gender.
        QTest::newRow("blank, trailing blank, none count in the total only")
            << Genders{QString(), QStringLiteral("garçon "), std::nullopt} << HeadCounts{3, 0, 0};
    }
    void headCounts()
    {
        QFETCH(Genders, genders);
        QFETCH(HeadCounts, expected);
        QCOMPARE(classes::headCounts(genders), expected);
    }

    void reminders_data()
    {
        QTest::addColumn<QList<data::ClassObservation>>("observations");
        QTest::addColumn<QList<std::optional<qint64>>>("dismissed");
        QTest::addColumn<Groups>("expected");
        const QList<data::ClassObservation> mixed{observation(4), observation(std::nullopt), observation(4),
                                                  observation(9)};
        // Two observations of cycle 4 merge although another stands between them, and the group
        // keeps the place of its first one: 4 twice, no cycle once, 9 once.
        QTest::newRow("grouped by cycle, in order of first")
            << mixed << QList<std::optional<qint64>>{} << Groups{{4, 2}, {std::nullopt, 1}, {9, 1}};
        QTest::newRow("a closed group stays closed")
            << mixed << QList<std::optional<qint64>>{4} << Groups{{std::nullopt, 1}, {9, 1}};
        // In the dismissed list nullopt is a real key, the group without a cycle; it does not mean
        // that nothing is dismissed.
        QTest::newRow("closing the group without cycle")
            << mixed << QList<std::optional<qint64>>{std::nullopt} << Groups{{4, 2}, {9, 1}};
    }
    void reminders()
    {
        QFETCH(QList<data::ClassObservation>, observations);
        QFETCH(QList<std::optional<qint64>>, dismissed);
        QFETCH(Groups, expected);
        QCOMPARE(reminderGroups(observations, {dismissed.begin(), dismissed.end()}), expected);
    }

    void texts()
    {
        // Id 4 has number 2, so the next lines show that the tag uses the number, and falls back
        // on the id (Cycle #9) when the cycle is not in the list.
        const QList<data::Cycle> cycles{cycle(4, 2, QStringLiteral("Football"))};
        QCOMPARE(reminderCycleTag(std::nullopt, cycles), QStringLiteral("Général"));
        QCOMPARE(reminderCycleTag(4, cycles), QStringLiteral("Cycle 2 (Football)"));
        QCOMPARE(reminderCycleTag(9, cycles), QStringLiteral("Cycle #9"));
        QCOMPARE(homeworkReminderTitle(1), QStringLiteral("Rappel : Devoir attribué"));
        QCOMPARE(homeworkReminderTitle(3), QStringLiteral("Rappel : 3 devoirs attribués"));
        QCOMPARE(alertReminderTitle(2), QStringLiteral("Rappel : 2 évaluation(s) incomplète(s)"));
        QCOMPARE(weeklySlotsLine({}), QStringLiteral("Aucun créneau configuré"));
        // Without a cycle the parameter stays in the route with nothing after the equals sign.
        QCOMPARE(hubModuleRoute(5, QStringLiteral("/observations?cycleId="), std::nullopt),
                 QStringLiteral("/classes/5/observations?cycleId="));
    }

    void selection_data()
    {
        QTest::addColumn<std::optional<qint64>>("previous");
        QTest::addColumn<std::optional<qint64>>("initial");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("nothing asked: the first")
            << std::optional<qint64>() << std::optional<qint64>() << qint64(1);
        QTest::newRow("the route's cycle")
            << std::optional<qint64>() << std::optional<qint64>(2) << qint64(2);
        QTest::newRow("the route's cycle is not the class's")
            << std::optional<qint64>() << std::optional<qint64>(7) << qint64(1);
        QTest::newRow("the previous one wins")
            << std::optional<qint64>(3) << std::optional<qint64>(2) << qint64(3);
        // A previous choice that no longer exists leads to the first cycle, not to the route's: 8
        // is gone, 2 is in the list, and 1 is chosen.
        QTest::newRow("the previous one was deleted")
            << std::optional<qint64>(8) << std::optional<qint64>(2) << qint64(1);
    }
    void selection()
    {
        QFETCH(std::optional<qint64>, previous);
        QFETCH(std::optional<qint64>, initial);
        QFETCH(qint64, expected);
        const QList<data::Cycle> cycles{cycle(1, 1, {}), cycle(2, 2, {}), cycle(3, 3, {})};
        QCOMPARE(chooseHubCycle(cycles, previous, initial)->id, expected);
        // With no cycles the result is empty whatever was asked, so a caller has to check it
        // before using it.
        QVERIFY(!chooseHubCycle({}, previous, initial));
    }

    void views()
    {
        // The view asked for comes first here, the cycle second. A cycle alone opens view 3,
        // nothing at all opens view 1, and an explicit view wins over both.
        QCOMPARE(initialHubView(std::nullopt, std::nullopt), 1);
        QCOMPARE(initialHubView(std::nullopt, 9), 3);
        QCOMPARE(initialHubView(2, 9), 2);
    }

    // The class's own cycles and the shared cycles of the active year, by number; counts; the
    // reminders split by kind.
    void loads()
    {
        const qint64 id = addClass(QStringLiteral("1AC-A"));
        const qint64 other = addClass(QStringLiteral("1AC-B"));
        // The shared cycle is inserted before the class's own, so its id is the lower one; the
        // list expected below (own, shared) can then only come from sorting by number.
        const qint64 shared = addCycle(std::nullopt, 2, m_year);
        const qint64 own = addCycle(id, 1, m_year);
        addCycle(other, 3, m_year);
        const qint64 pastYear = db()->insert(
            QStringLiteral("school_year"),
            {{QStringLiteral("label"), QStringLiteral("2001-2002")}, {QStringLiteral("is_active"), 0}});
        addCycle(std::nullopt, 4, pastYear);
        addStudent(id, QStringLiteral("Ali"), QStringLiteral("M"));
        addStudent(id, QStringLiteral("Sara"), QStringLiteral("F"));
        addStudent(id, QStringLiteral("Nour"), QString());
        addStudent(other, QStringLiteral("Omar"), QStringLiteral("M"));
        db()->insert(QStringLiteral("class_observation"),
                     {{QStringLiteral("classroom_id"), id},
                      {QStringLiteral("cycle_id"), own},
                      {QStringLiteral("type"), QStringLiteral("homework")},
                      {QStringLiteral("content"), QStringLiteral("Courir")}});
        db()->insert(QStringLiteral("class_observation"),
                     {{QStringLiteral("classroom_id"), id},
                      {QStringLiteral("type"), QStringLiteral("alert")},
                      {QStringLiteral("content"), QStringLiteral("Bilan")}});

        ClassHubNotifier hub(id, shared, std::nullopt);
        // The view is settled by the constructor from the cycle it is given, before any load.
        QCOMPARE(hub.state().view, 3);
        QVERIFY(await(hub.load()));
        const ClassHubState &s = hub.state();
        QVERIFY(!s.isLoading && !s.loadError);
        QCOMPARE(s.classroom->name, QStringLiteral("1AC-A"));
        QList<qint64> ids;
        for (const data::Cycle &c : s.cycles)
            ids.append(c.id);
        // The other class's cycle 3 and the past year's shared cycle 4 are left out. The extra
        // parentheses keep the commas of the braces from splitting the macro's arguments.
        QCOMPARE(ids, (QList<qint64>{own, shared}));
        QCOMPARE(s.selectedCycle->id, shared);
        QCOMPARE(s.counts, (HeadCounts{3, 1, 1}));
        QCOMPARE(s.homeworkReminders.size(), 1);
        QCOMPARE(s.evaluationAlerts.size(), 1);

        // Both choices are made between two loads: a reload must keep them and not go back to the
        // shared cycle the hub was opened with.
        hub.selectCycle(own);
        hub.dismissHomework(own);
        QVERIFY(await(hub.load()));
        QCOMPARE(hub.state().selectedCycle->id, own);
        QCOMPARE(hub.state().dismissedHomeworkCycles.size(), size_t(1));
    }

    void unknownClassIsAPlaceholder()
    {
        // No class has id 42 in the new profile. The hub still loads, with a made-up name and
        // level, whereas the management screen treats an unknown class as an error.
        ClassHubNotifier hub(42, std::nullopt, std::nullopt);
        QVERIFY(await(hub.load()));
        QCOMPARE(hub.state().classroom->name, QStringLiteral("Classe #42"));
        QCOMPARE(hub.state().classroom->level, QStringLiteral("TC"));
        QVERIFY(!hub.state().selectedCycle);
    }

    // A load that fails sets the error; the screen shows it while no class is known, and what
    // was loaded before stays.
    void failedLoad()
    {
        const qint64 id = addClass(QStringLiteral("1AC-A"));
        // Declared before the screen so that it is destroyed after it; the context holds only a
        // pointer to it.
        app::AppRouter router;
        app::ShellContext context;
        context.router = &router;
        QStringList log;
        // The screen starts loading by itself, so the sink and the renamed table must both be in
        // place before it is built.
        platform::Log::setSink([&log](const QString &line) { log.append(line); });
        db()->execute(QStringLiteral("ALTER TABLE cycle RENAME TO gone"));
        ClassHubScreen screen(context, {}, id, std::nullopt, std::nullopt);
        QTRY_VERIFY(!screen.notifier()->state().isLoading);
        QCOMPARE(screen.notifier()->state().loadError,
                 std::optional(QStringLiteral("Impossible de charger les données de la classe.")));
        // The screen is never shown, so isVisible() would be false for each child; isVisibleTo()
        // asks whether the view would appear if the screen did.
        QVERIFY(screen.errorView()->isVisibleTo(&screen));
        QVERIFY(log.join(u'\n').contains(QStringLiteral("Error loading class hub data: ")));

        db()->execute(QStringLiteral("ALTER TABLE gone RENAME TO cycle"));
        QVERIFY(await(screen.notifier()->load()));
        QVERIFY(!screen.notifier()->state().loadError);
        QVERIFY(!screen.errorView()->isVisibleTo(&screen));
        db()->execute(QStringLiteral("ALTER TABLE cycle RENAME TO gone"));
        // await() passes although the table is missing: a failed load still finishes, and the
        // failure is told through the state and the log.
        QVERIFY(await(screen.notifier()->load()));
        QCOMPARE(screen.notifier()->state().classroom->name, QStringLiteral("1AC-A"));
        QVERIFY(!screen.errorView()->isVisibleTo(&screen));
        db()->execute(QStringLiteral("ALTER TABLE gone RENAME TO cycle"));
    }

    // A screen reader hears each figure with its value.
    void figuresReadWithTheirValue()
    {
        const qint64 id = addClass(QStringLiteral("1AC-A"));
        addStudent(id, QStringLiteral("Ali"), QStringLiteral("M"));
        addStudent(id, QStringLiteral("Omar"), QStringLiteral("M"));
        addStudent(id, QStringLiteral("Sara"), QStringLiteral("F"));
        app::AppRouter router;
        app::ShellContext context;
        context.router = &router;
        ClassHubScreen screen(context, {}, id, std::nullopt, std::nullopt);
        QTRY_VERIFY(!screen.notifier()->state().isLoading);
        QStringList spoken;
        // The figures are picked out by a dynamic property, and sorted afterwards so that the
        // check does not depend on their place in the layout.
        for (QLabel *label : screen.findChildren<QLabel *>())
            if (label->property("figureTitle").isValid())
                spoken.append(QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name));
        spoken.sort();
        QCOMPARE(spoken, (QStringList{"Filles : 1", "Garçons : 2", "Total Élèves : 3"}));
    }

    // A module is pushed; when its page closes, the hub reads its data again.
    void moduleReloadsOnReturn()
    {
        const qint64 id = addClass(QStringLiteral("1AC-A"));
        const qint64 c = addCycle(id, 1, m_year);
        app::AppRouter router;
        // Gives the router a page to come back to, so that the pop() further down returns to the
        // hub.
        router.go(QStringLiteral("/classes/") + QString::number(id));
        app::ShellContext context;
        context.router = &router;
        ClassHubScreen screen(context, {}, id, c, std::nullopt);
        QTRY_VERIFY(!screen.notifier()->state().isLoading);
        auto *tile = screen.findChild<QWidget *>(QStringLiteral("appel"));
        QVERIFY(tile);
        QTest::mouseClick(tile, Qt::LeftButton);
        QCOMPARE(router.currentLocation(), QStringLiteral("/classes/%1/sessions?cycleId=%2").arg(id).arg(c));
        // Written straight to the database behind the notifier's back: the count stays 0 until
        // closing the module triggers a reload, which is what the last line waits for.
        addStudent(id, QStringLiteral("Ali"), QStringLiteral("M"));
        QCOMPARE(screen.notifier()->state().counts.total, 0);
        router.pop();
        QTRY_COMPARE(screen.notifier()->state().counts.total, 1);
    }
};

ZOZ_TEST_CLASS(TestClassHub)
#include "tst_ClassHub.moc"

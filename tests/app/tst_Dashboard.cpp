/*
 * Exercises the home dashboard in layers: plain rule functions on records built in memory, then
 * the notifier that loads database rows into one state, then the background checks and the whole
 * screen. Before a test runs, a new temporary profile is opened, the active school year is read
 * back and the clock is set to a fixed Monday, so the helpers that insert rows and the "today"
 * rules agree. The restore and sync tests drive a fake cloud whose restore ends only when the test
 * says so, which lets them look at the state in mid-restore. Results that arrive through the event
 * loop are polled; the absence of a result is checked after a short fixed wait.
 */
#include "app/bus/AppRefreshBus.h"
#include "app/dashboard/DashboardChecks.h"
#include "app/dashboard/DashboardFilterSheet.h"
#include "app/dashboard/DashboardNotifier.h"
#include "app/dashboard/DashboardRules.h"
#include "app/dashboard/DashboardScreen.h"
#include "app/ports/CloudSyncPort.h"
#include "app/router/AppRouter.h"
#include "app/widgets/BottomSheet.h"
#include "app/widgets/CardGrid.h"
#include "app/widgets/ClickableCard.h"
#include "app/widgets/SnackBar.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "platform/Clock.h"
#include "platform/Preferences.h"

#include "FakePorts.h"
#include "testkit/Await.h"
#include "testkit/Choose.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QAccessible>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

// Lets these types travel as column values between a _data function and QFETCH. The macro has to
// stand at global scope, outside any namespace, which is why the full type names are written out.
Q_DECLARE_METATYPE(zoz::data::StudentRecord)
Q_DECLARE_METATYPE(zoz::app::SyncResolution)

using namespace zoz;
using namespace zoz::app;
using namespace zoz::app::dashboard;
using testkit::await;

namespace {

using OptText = std::optional<QString>;

// Builds a slot in memory only, without a database row. Day and times stay optional so that a test
// can tell a missing value (nullopt) from a blank one.
data::ScheduleSlot slotOn(qint64 classroomId, const OptText &day, const OptText &start,
                          const OptText &end = {})
{
    data::ScheduleSlot s;
    s.classroomId = classroomId;
    s.dayOfWeek = day;
    s.startTime = start;
    s.endTime = end;
    return s;
}

// The level defaults to "TC" because tests about days and order do not depend on it.
data::Classroom classroom(qint64 id, const QString &name, const QString &level = QStringLiteral("TC"))
{
    data::Classroom c;
    c.id = id;
    c.name = name;
    c.level = level;
    return c;
}

// A classroomId of nullopt stands for a student without a class, which the search has to leave
// out. Gender, code and number are left absent unless a test passes them.
data::StudentRecord student(const QString &name, std::optional<qint64> classroomId,
                            const OptText &gender = {}, const OptText &massar = {},
                            const OptText &numero = {})
{
    data::StudentRecord s;
    s.name = name;
    s.classroomId = classroomId;
    s.gender = gender;
    s.massarCode = massar;
    s.numero = numero;
    return s;
}

// A cloud whose answers the test sets; the restore stays pending until the test finishes it.
class FakeCloud : public CloudSyncPort
{
public:
    // Unset means nobody is signed in. Like the flags below, it is read when the checks ask, so a
    // test has to set it before it starts them.
    std::optional<SessionUser> user;
    bool empty = false;
    bool backup = false;
    bool ownEmptyCopy = false;
    SyncResolution resolution = SyncResolution::upToDate;
    // Counts started restores, not finished ones: it is raised before the future is returned, so a
    // test can wait for it to reach 1 and then inspect the pending state.
    int restores = 0;
    QStringList calls; // "restore" and "sync", in the order they were made
    // Holds the promise behind the future handed out last. It is null until restoreFromCloud has
    // run, so finishRestore and failRestore may be called only after that; the tests first wait
    // for restores to become 1.
    std::shared_ptr<QPromise<SyncResult>> pendingRestore;

    std::optional<SessionUser> currentUser() const override { return user; }
    // The answers are futures that are already finished, so the restore is the one cloud call on
    // which the checks can be held up.
    QFuture<bool> isLocalDatabaseEmpty() override { return platform::readyFuture(empty); }
    QFuture<bool> hasCloudBackup() override { return platform::readyFuture(backup); }
    QFuture<bool> isOwnEmptyCloudCopy() override { return platform::readyFuture(ownEmptyCopy); }
    QFuture<SyncResult> restoreFromCloud() override
    {
        ++restores;
        calls << QStringLiteral("restore");
        pendingRestore = std::make_shared<QPromise<SyncResult>>();
        // A QPromise has to be started before it reports results. A second restore would replace
        // the promise, and Qt cancels the future of a promise destroyed unfinished.
        pendingRestore->start();
        return pendingRestore->future();
    }
    QFuture<SyncResolution> smartAutoSync() override
    {
        calls << QStringLiteral("sync");
        return platform::readyFuture(resolution);
    }

    void finishRestore(const SyncResult &result)
    {
        // The result has to be added before finish(), since a finished promise takes no more
        // results.
        pendingRestore->addResult(result);
        pendingRestore->finish();
    }
    void failRestore()
    {
        // The exception carries SQL text on purpose: the failed-restore test can then show that
        // the user sees a general French sentence and not this message. It must be set before
        // finish() to reach the waiting side.
        pendingRestore->setException(std::make_exception_ptr(
            std::runtime_error("disk I/O error: INSERT INTO classroom (name) VALUES (?)")));
        pendingRestore->finish();
    }
};

// The background steps over a shown host, the fake cloud and a bus of their own.
struct ChecksRig
{
    // The order of these members matters. The notifier and the checks keep pointers to members
    // declared above them, and since C++ destroys members in reverse order, the checks go first
    // and the cloud last.
    FakeCloud cloud;
    QWidget host;
    AppRefreshBus bus;
    DashboardNotifier notifier{&bus};
    DashboardChecks checks;

    // The designated initializer fills in the sync service only; the other services keep their
    // defaults. A default context means no router, account or guidance.
    explicit ChecksRig(const ShellContext &context = {})
        : checks(&host, context, {.sync = &cloud}, &notifier)
    {
        // The host is given a size and shown because child widgets are not visible while their
        // parent is hidden, and the tests look for messages and a dialog over it.
        host.resize(800, 600);
        host.show();
    }
};

} // namespace

// Qt Test calls init before, and cleanup after, each test function and each data row, so rows of
// one table do not see each other's database or preferences. A function named x_data fills the
// table for the test x.
class TestDashboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    // Id of the active school year, read again in init for the new database. The slot and cycle
    // helpers write it into their rows, so the notifier's load for the active year finds them.
    qint64 m_year = 0;

    std::shared_ptr<data::Database> db() { return data::DatabaseHelper::instance().database(); }
    // Returns the new row id, which the other helpers need as their class id. The year is a
    // parameter so that a class can also be put into a year that is not active.
    qint64 addClass(const QString &name, const QString &level, qint64 year, bool archived = false)
    {
        return db()->insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                          {QStringLiteral("level"), level},
                                                          {QStringLiteral("school_year_id"), year},
                                                          {QStringLiteral("is_archived"), archived ? 1 : 0}});
    }
    // Class and gender are QVariant rather than plain types because an invalid QVariant stores SQL
    // NULL, as needed for a student without a class or without a known gender.
    void addStudent(const QVariant &classId, const QString &name, const QVariant &gender)
    {
        db()->insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classId},
                                                 {QStringLiteral("name"), name},
                                                 {QStringLiteral("gender"), gender}});
    }
    void addSlot(qint64 classId, const QString &day, const QString &start, const QString &end)
    {
        db()->insert(QStringLiteral("class_schedule"), {{QStringLiteral("classroom_id"), classId},
                                                        {QStringLiteral("school_year_id"), m_year},
                                                        {QStringLiteral("day_of_week"), day},
                                                        {QStringLiteral("start_time"), start},
                                                        {QStringLiteral("end_time"), end}});
    }
    // Cycle number and semester are given separately so that a test can make them disagree and see
    // which cycle supplies the sport.
    void addCycle(qint64 classId, int number, int semester, const QString &sport)
    {
        db()->insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), m_year},
                                               {QStringLiteral("classroom_id"), classId},
                                               {QStringLiteral("cycle_number"), number},
                                               {QStringLiteral("semester"), semester},
                                               {QStringLiteral("sport_name"), sport}});
    }

private Q_SLOTS:
    void init()
    {
        // A Monday morning.
        platform::Clock::setFixed(QDateTime(QDate(2025, 12, 15), QTime(9, 0)));
        // The profile has to exist before the hub is reinitialized, so that the database is opened
        // inside it. Waiting for the end of that step matters too, as the active year is read from
        // the new database on the next line.
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        m_year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
    }
    void cleanup()
    {
        // The fixed time is static and would outlive this test object's profile, so it is replaced
        // by a null date-time here.
        m_profile.reset();
        platform::Clock::setFixed({});
    }

    // Covers spelling variants: letter case, the full French word with and without its cedilla,
    // and a leading blank. The last three rows belong to neither gender.
    void genders_data()
    {
        QTest::addColumn<OptText>("gender");
        QTest::addColumn<bool>("boy");
        QTest::addColumn<bool>("girl");
        QTest::newRow("M") << OptText(QStringLiteral("M")) << true << false;
        QTest::newRow("m") << OptText(QStringLiteral("m")) << true << false;
        QTest::newRow("Garçon") << OptText(QStringLiteral("Garçon")) << true << false;
        QTest::newRow("garcon without cedilla") << OptText(QStringLiteral("garcon")) << true << false;
        QTest::newRow("M with a blank") << OptText(QStringLiteral(" M")) << true << false;
        QTest::newRow("Fille") << OptText(QStringLiteral("Fille")) << false << true;
        QTest::newRow("f") << OptText(QStringLiteral("f")) << false << true;
        QTest::newRow("other") << OptText(QStringLiteral("X")) << false << false;
        // This is an optional that holds an empty string, a different case from the absent value
        // in the next row; both have to give false twice.
        QTest::newRow("empty") << OptText(QString()) << false << false;
        QTest::newRow("absent") << OptText() << false << false;
    }
    // Both predicates are checked for each value, because "not a boy" must not be taken to mean "a
    // girl".
    void genders()
    {
        QFETCH(OptText, gender);
        QFETCH(bool, boy);
        QFETCH(bool, girl);
        QCOMPARE(isBoyGender(gender), boy);
        QCOMPARE(isGirlGender(gender), girl);
    }

    // The hours sit on both sides of each change: 11 and 12 around noon, 17 and 18 around the
    // evening.
    void greetings_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<QString>("text");
        QTest::newRow("11") << 11 << QStringLiteral("Bonjour");
        QTest::newRow("12") << 12 << QStringLiteral("Bon après-midi");
        QTest::newRow("17") << 17 << QStringLiteral("Bon après-midi");
        QTest::newRow("18") << 18 << QStringLiteral("Bonsoir");
    }
    void greetings()
    {
        QFETCH(int, hour);
        QFETCH(QString, text);
        QCOMPARE(greeting(hour), text);
    }

    // Follows the fallbacks of the teacher's name: the trimmed last name, then the trimmed first
    // name when the last name is blank, then the bare title when both are blank or there is no
    // profile at all.
    void labels()
    {
        data::ProfessorProfile p;
        p.firstName = QStringLiteral(" Sara ");
        p.lastName = QStringLiteral(" Alaoui ");
        QCOMPARE(teacherLabel(p), QStringLiteral("Prof. Alaoui"));
        // Two blanks, not an empty string: the name has to be trimmed before it is tested for
        // emptiness, or the label would be "Prof." followed by nothing.
        p.lastName = QStringLiteral("  ");
        QCOMPARE(teacherLabel(p), QStringLiteral("Prof. Sara"));
        p.firstName.clear();
        QCOMPARE(teacherLabel(p), QStringLiteral("Professeur"));
        QCOMPARE(teacherLabel(std::nullopt), QStringLiteral("Professeur"));
        // French keeps the singular for zero, so the plural starts at 2.
        QCOMPARE(classCountText(0), QStringLiteral("0 classe"));
        QCOMPARE(classCountText(1), QStringLiteral("1 classe"));
        QCOMPARE(classCountText(2), QStringLiteral("2 classes"));
        // 21 December 2025 is a Sunday, the last day of Qt's week (day 7), so the row checks the
        // end of the list of day names.
        QCOMPARE(weekdayName(QDate(2025, 12, 21)), QStringLiteral("Dimanche"));
    }

    void slotTimes_data()
    {
        QTest::addColumn<OptText>("start");
        QTest::addColumn<OptText>("end");
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("text");
        // Minutes count from midnight: 8h30 is 8 × 60 + 30 = 510, 08:15 is 495 and a bare 14 is 14
        // × 60 = 840. The displayed text keeps the stored spelling, trimmed, and is not rewritten
        // in one format.
        QTest::newRow("8h30") << OptText(QStringLiteral("8h30")) << OptText(QStringLiteral("10h")) << 510
                              << QStringLiteral("8h30 - 10h");
        QTest::newRow("08:15") << OptText(QStringLiteral(" 08:15 ")) << OptText() << 495
                               << QStringLiteral("08:15");
        QTest::newRow("hour alone") << OptText(QStringLiteral("14")) << OptText() << 840
                                    << QStringLiteral("14");
        // A blank start counts as no start: the minutes become the kNoStartMinutes marker and the
        // text shows the end alone, without a dash.
        QTest::newRow("end only") << OptText(QStringLiteral("  ")) << OptText(QStringLiteral("11:00"))
                                  << kNoStartMinutes << QStringLiteral("11:00");
        QTest::newRow("none") << OptText() << OptText() << kNoStartMinutes << QStringLiteral("--:--");
    }
    void slotTimes()
    {
        QFETCH(OptText, start);
        QFETCH(OptText, end);
        QFETCH(int, minutes);
        QFETCH(QString, text);
        QCOMPARE(slotStartMinutes(start), minutes);
        QCOMPARE(slotTimeText(slotOn(1, QStringLiteral("Lundi"), start, end)), text);
        // No slot at all gives the same placeholder as a slot with neither time.
        QCOMPARE(slotTimeText(std::nullopt), QStringLiteral("--:--"));
    }

    // Classes are kept if they have a slot on the given day, whatever its letter case, then sorted
    // by start in minutes and, at equal times, by name. A slot without a start sorts last.
    void todaysClassesInTimeOrder()
    {
        const QList<data::Classroom> classes{
            classroom(1, QStringLiteral("Ten")),      classroom(2, QStringLiteral("Blank")),
            classroom(3, QStringLiteral("B830")),     classroom(4, QStringLiteral("A830")),
            classroom(5, QStringLiteral("Thursday")), classroom(6, QStringLiteral("None"))};
        // A variable can bear the name slots only when Qt's lower-case keywords are switched off,
        // hence also Q_SLOTS further up. Class 1 lists its Thursday slot first, so its place must
        // come from Monday's 10:00 (600) and not from 08:00 (480), which would put it at the top.
        // "8h30" and "08:30" are both 510, a tie that A830 wins by name although it comes later in
        // the list.
        const QHash<qint64, QList<data::ScheduleSlot>> slots{
            {1,
             {slotOn(1, QStringLiteral("Jeudi"), QStringLiteral("08:00")),
              slotOn(1, QStringLiteral("lundi"), QStringLiteral("10:00"))}},
            {2, {slotOn(2, QStringLiteral("LUNDI"), QString())}},
            {3, {slotOn(3, QStringLiteral("Lundi"), QStringLiteral("8h30"))}},
            {4, {slotOn(4, QStringLiteral("Lundi"), QStringLiteral("08:30"))}},
            {5, {slotOn(5, QStringLiteral("Jeudi"), QStringLiteral("08:00"))}},
            {6, {slotOn(6, std::nullopt, QStringLiteral("08:00"))}}};
        QStringList names;
        for (const data::Classroom &c : todayClassrooms(classes, slots, QStringLiteral("Lundi")))
            names.append(c.name);
        QCOMPARE(names, (QStringList{QStringLiteral("A830"), QStringLiteral("B830"), QStringLiteral("Ten"),
                                     QStringLiteral("Blank")}));

        // The slot of the day wins over the first one in the list. On a day without a match, the
        // first slot (08:00) is returned as a fallback, so a result does not prove that the class
        // meets that day; only an empty list gives nullopt.
        QCOMPARE(todaySlotOf(slots[1], QStringLiteral("Lundi"))->startTime, OptText(QStringLiteral("10:00")));
        QCOMPARE(todaySlotOf(slots[1], QStringLiteral("Dimanche"))->startTime,
                 OptText(QStringLiteral("08:00")));
        QVERIFY(!todaySlotOf({}, QStringLiteral("Lundi")));
    }

    // The query is trimmed and compared without regard to case, against the name and any part of
    // the Massar code. Level and gender narrow the result further, and a student whose class is
    // not in the lookup never passes.
    void search_data()
    {
        QTest::addColumn<data::StudentRecord>("who");
        QTest::addColumn<QString>("query");
        QTest::addColumn<OptText>("level");
        QTest::addColumn<OptText>("gender");
        QTest::addColumn<bool>("passes");
        // The number "29" occurs neither in the name nor in the code, so the row that searches for
        // it fails only because the number itself is left out of the search.
        const auto sara = student(QStringLiteral("sara alaoui"), 1, QStringLiteral("F"),
                                  QStringLiteral("J130045678"), QStringLiteral("29"));
        QTest::newRow("capitals match")
            << sara << QStringLiteral("  SARA ") << OptText() << OptText() << true;
        QTest::newRow("part of Massar code")
            << sara << QStringLiteral("0456") << OptText() << OptText() << true;
        QTest::newRow("numero is not searched")
            << sara << QStringLiteral("29") << OptText() << OptText() << false;
        QTest::newRow("level in any case")
            << sara << QString() << OptText(QStringLiteral("tc")) << OptText() << true;
        QTest::newRow("other level") << sara << QString() << OptText(QStringLiteral("2AC")) << OptText()
                                     << false;
        QTest::newRow("girls") << sara << QString() << OptText() << OptText(QStringLiteral("F")) << true;
        QTest::newRow("boys") << sara << QString() << OptText() << OptText(QStringLiteral("M")) << false;
        QTest::newRow("unknown gender fails both chips")
            << student(QStringLiteral("Sam"), 1, QStringLiteral("?")) << QString() << OptText()
            << OptText(QStringLiteral("F")) << false;
        // Class 9 is not in the lookup used by the test, which is how an archived class looks to
        // the filter: the name matches, yet the student is dropped.
        QTest::newRow("archived class") << student(QStringLiteral("sara"), 9) << QStringLiteral("sara")
                                        << OptText() << OptText() << false;
        QTest::newRow("no class") << student(QStringLiteral("sara"), std::nullopt) << QStringLiteral("sara")
                                  << OptText() << OptText() << false;
    }
    void search()
    {
        QFETCH(data::StudentRecord, who);
        QFETCH(QString, query);
        QFETCH(OptText, level);
        QFETCH(OptText, gender);
        QFETCH(bool, passes);
        // Holds class 1 alone. The student's level is taken from this class, not from the student
        // record.
        const QHash<qint64, data::Classroom> byId{
            {1, classroom(1, QStringLiteral("TC1"), QStringLiteral("TC"))}};
        QCOMPARE(filterStudents(who, byId, {query, level, gender}), passes);
        // A query made of blanks does not count as a search, so typing spaces does not open a
        // result list.
        QVERIFY(!(StudentFilter{QStringLiteral("   "), {}, {}}.isActive()));
    }

    // The widths stand on both sides of the two column limits, 900 and 600. Three columns give
    // cards about 193 wide at 600 and 293 at 899, both 135 high, so the height is fixed there;
    // only the two-column layout derives it from the card width.
    void gridShapes_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("height");
        QTest::newRow("900") << 900 << 4 << 135;
        QTest::newRow("899") << 899 << 3 << 135;
        QTest::newRow("600") << 600 << 3 << 135;
        QTest::newRow("599") << 599 << 2 << 280; // (599 - 10) / 2 = 294 wide, ratio 1.05
    }
    void gridShapes()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(int, height);
        const GridShape shape = gridShapeFor(width, todayGridRules(), kTodayGridSpacing);
        QCOMPARE(shape.columns, columns);
        QCOMPARE(shape.cardHeight, height);
    }

    // Follows rows from the database into the notifier's state, then through the level filter, and
    // lastly through a reload set off by the bus.
    void loadsCountsAndSports()
    {
        // This second year is inactive, so m_year stays the active one and the class "Past" must
        // not appear among the active classes.
        const qint64 other = db()->insert(
            QStringLiteral("school_year"),
            {{QStringLiteral("label"), QStringLiteral("2019/2020")}, {QStringLiteral("is_active"), 0}});
        const qint64 tc = addClass(QStringLiteral("TC1"), QStringLiteral("TC"), m_year);
        const qint64 bac = addClass(QStringLiteral("2BAC1"), QStringLiteral("2BAC"), m_year);
        const qint64 archived = addClass(QStringLiteral("Old"), QStringLiteral("1AC"), m_year, true);
        const qint64 past = addClass(QStringLiteral("Past"), QStringLiteral("1AC"), other);
        addStudent(tc, QStringLiteral("Sara"), QStringLiteral("F"));
        addStudent(tc, QStringLiteral("Ali"), QStringLiteral("M"));
        // Sam has no gender: he counts in the class total of 3 but in neither the boys nor the
        // girls, which is why those two do not add up to the total.
        addStudent(tc, QStringLiteral("Sam"), QVariant());
        addStudent(archived, QStringLiteral("Nadia"), QStringLiteral("F"));
        addStudent(past, QStringLiteral("Omar"), QStringLiteral("M"));
        addStudent(QVariant(), QStringLiteral("Nobody"), QStringLiteral("M"));
        addSlot(tc, QStringLiteral("Lundi"), QStringLiteral("10:00"), QStringLiteral("12:00"));
        addSlot(bac, QStringLiteral("Lundi"), QStringLiteral("08:30"), QStringLiteral("10:30"));
        // At 08:00 this slot would come first in today's list if archived classes were not left
        // out.
        addSlot(archived, QStringLiteral("Lundi"), QStringLiteral("08:00"), QStringLiteral("09:00"));
        // Cycle 2 is inserted first and lies in semester 1, yet the sport of cycle 1 is expected,
        // so neither the order of insertion nor the earlier semester decides.
        addCycle(tc, 2, 1, QStringLiteral("Handball"));
        addCycle(tc, 1, 2, QStringLiteral("Athlétisme"));

        AppRefreshBus bus;
        DashboardNotifier n(&bus);
        // The state counts as loading from construction on, before any load is requested, so a
        // screen does not show an empty dashboard as if it were the result.
        QVERIFY(n.state().isLoading);
        QVERIFY(await(n.loadDashboardData()));
        const DashboardState &s = n.state();
        QVERIFY(!s.isLoading);
        QCOMPARE(s.activeClassrooms.size(), 2);
        QCOMPARE(s.studentTotal, 5); // archived and past classes count, the student without class does not
        QCOMPARE(s.studentCountByClassroom.value(tc), 3);
        QCOMPARE(s.boyCountByClassroom.value(tc), 1);
        QCOMPARE(s.girlCountByClassroom.value(tc), 1);
        QCOMPARE(s.sportByClassroom.value(tc), QStringLiteral("Athlétisme"));
        QVERIFY(!s.slotsByClassroom.contains(archived));
        QStringList today;
        for (const data::Classroom &c : n.todayClassrooms(QStringLiteral("Lundi")))
            today.append(c.name);
        QCOMPARE(today, (QStringList{QStringLiteral("2BAC1"), QStringLiteral("TC1")}));

        // A level alone is enough to search, with no text typed. The names come back in
        // alphabetical order, although Sara was inserted first.
        n.setLevelFilter(QStringLiteral("TC"));
        QStringList found;
        for (const data::StudentRecord &r : n.searchResults())
            found.append(r.name);
        QCOMPARE(found, (QStringList{QStringLiteral("Ali"), QStringLiteral("Sam"), QStringLiteral("Sara")}));
        n.clearSearchAndFilters();
        // Without text or filters the result is empty rather than the full list of students.
        QVERIFY(n.searchResults().isEmpty());

        // The whole database changed: the state loads again.
        addClass(QStringLiteral("3AC1"), QStringLiteral("3AC"), m_year);
        // The notifier hears the bus it was built with and loads again by itself, asynchronously,
        // hence the polling. The two active classes and the new one make 3.
        bus.notifyDataRestored();
        QTRY_COMPARE(n.state().activeClassrooms.size(), 3);
    }

    // The stored id and the signed-in user differ, so the local rows belong to another account.
    // The fake still says that the database is not empty, which shows that the change of user
    // alone leads to the purge and the restore.
    void restoresAfterAnotherUserSignedIn()
    {
        addClass(QStringLiteral("Autre compte"), QStringLiteral("TC"), m_year);
        platform::Preferences::setString(kLastLoggedUserIdKey, QStringLiteral("old-user"));
        ChecksRig rig;
        rig.cloud.user = SessionUser{QStringLiteral("new-user"), QStringLiteral("prof@example.ma")};
        rig.cloud.backup = true;

        rig.checks.checkAutoRestoreIfEmpty();
        QTRY_COMPARE(rig.cloud.restores, 1);
        // The restore is still pending here. The new id is already stored and the other account's
        // classes are already gone, so both steps come before the download ends.
        QCOMPARE(platform::Preferences::getString(kLastLoggedUserIdKey), QStringLiteral("new-user"));
        QCOMPARE(db()->scalar(QStringLiteral("SELECT count(*) FROM classroom")).toInt(), 0); // purged
        QVERIFY(rig.checks.restoreDialog() && rig.checks.restoreDialog()->isVisible());

        rig.cloud.finishRestore({true, {}});
        QTRY_VERIFY(SnackBar::current(&rig.host));
        QCOMPARE(SnackBar::current(&rig.host)->text(),
                 QStringLiteral("✅ Vos données cloud ont été restaurées avec succès !"));
        // Once closed, the dialog may be deleted or only hidden; both are accepted.
        QVERIFY(!rig.checks.restoreDialog() || !rig.checks.restoreDialog()->isVisible());
        // The rig never asks for a load and a new notifier starts as loading, so this holds only
        // if the restore itself made the notifier load, and that load ended before the message
        // appeared.
        QVERIFY(!rig.notifier.state().isLoading);
    }

    // Each row lacks one condition for a restore: in the first the database has classes, in the
    // second the cloud has no copy. An unset stored id also must not be taken for a change of
    // user, or the local class would be purged.
    void checksThatLeaveTheDataAlone_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("empty");
        QTest::addColumn<bool>("backup");
        QTest::newRow("same user with classes") << QStringLiteral("u1") << false << true;
        QTest::newRow("first sign-in, no cloud copy") << QString() << true << false;
    }
    void checksThatLeaveTheDataAlone()
    {
        QFETCH(QString, stored);
        QFETCH(bool, empty);
        QFETCH(bool, backup);
        addClass(QStringLiteral("Ma classe"), QStringLiteral("TC"), m_year);
        if (!stored.isEmpty())
            platform::Preferences::setString(kLastLoggedUserIdKey, stored);
        ChecksRig rig;
        rig.cloud.user = SessionUser{QStringLiteral("u1"), std::nullopt};
        rig.cloud.empty = empty;
        rig.cloud.backup = backup;
        rig.checks.checkAutoRestoreIfEmpty();
        // Nothing signals that a restore did not happen, so the test gives the checks 50 ms to
        // make a mistake before it looks.
        QTest::qWait(50);
        QCOMPARE(rig.cloud.restores, 0);
        // The id is stored even when nothing is restored; the next start can then recognise the
        // same user.
        QCOMPARE(platform::Preferences::getString(kLastLoggedUserIdKey), QStringLiteral("u1"));
        QCOMPARE(db()->scalar(QStringLiteral("SELECT count(*) FROM classroom")).toInt(), 1);
    }

    // A failed restore is told in red, in French: the service's own sentence, or ours when the
    // restore threw (its text goes to the log only).
    void failedRestoreIsShownInRed_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QString>("text");
        // A result with success false brings its own sentence, which is put after the common
        // prefix.
        QTest::newRow("refused")
            << false
            << QStringLiteral("⚠️ Échec de la restauration : Une opération est déjà en cours.");
        QTest::newRow("threw")
            << true
            << QStringLiteral("⚠️ Échec de la restauration : La restauration n'a pas pu aboutir.");
    }
    void failedRestoreIsShownInRed()
    {
        QFETCH(bool, throws);
        QFETCH(QString, text);
        ChecksRig rig;
        rig.cloud.user = SessionUser{QStringLiteral("u1"), QStringLiteral("a@b.ma")};
        rig.cloud.empty = true;
        rig.cloud.backup = true;
        rig.checks.checkAutoRestoreIfEmpty();
        QTRY_COMPARE(rig.cloud.restores, 1);
        // Both ways of failing need the pending promise, so they come after the wait for the
        // restore count above.
        if (throws)
            rig.cloud.failRestore();
        else
            rig.cloud.finishRestore({false, QStringLiteral("Une opération est déjà en cours.")});
        QTRY_VERIFY(SnackBar::current(&rig.host));
        QCOMPARE(SnackBar::current(&rig.host)->text(), text);
        QCOMPARE(SnackBar::current(&rig.host)->background(), QColor(0xD6, 0x29, 0x1B));
    }

    // The sync starts once the restore check has ended, so it never finds the restore running.
    void syncWaitsForTheRestoreCheck()
    {
        // An empty database and an existing copy make the check restore, and the pending promise
        // then holds the sequence at that point.
        ChecksRig rig;
        rig.cloud.user = SessionUser{QStringLiteral("u1"), QStringLiteral("a@b.ma")};
        rig.cloud.empty = true;
        rig.cloud.backup = true;
        rig.checks.runAfterFirstFrame();
        QTRY_COMPARE(rig.cloud.restores, 1);
        // A sync started too early would add its entry during this wait, and the exact comparison
        // of the list would fail.
        QTest::qWait(20);
        QCOMPARE(rig.cloud.calls, QStringList{QStringLiteral("restore")});
        rig.cloud.finishRestore({true, {}});
        QTRY_COMPARE(rig.cloud.calls, (QStringList{QStringLiteral("restore"), QStringLiteral("sync")}));
        QTRY_VERIFY(SnackBar::current(&rig.host));
        // The sync answers "up to date", which shows no message of its own, so the restore's
        // message is still the current one.
        QCOMPARE(SnackBar::current(&rig.host)->text(),
                 QStringLiteral("✅ Vos données cloud ont été restaurées avec succès !"));
    }

    // The empty copy this computer has just pushed (a first sign-up) is not restored over the
    // same empty database; the sync still runs.
    void ownEmptyCopyIsNotRestored()
    {
        ChecksRig rig;
        rig.cloud.user = SessionUser{QStringLiteral("u1"), QStringLiteral("a@b.ma")};
        rig.cloud.empty = true;
        rig.cloud.backup = true;
        // This flag is the only difference from the setup that restores in the previous test, so
        // it alone stops the restore here.
        rig.cloud.ownEmptyCopy = true;
        rig.checks.runAfterFirstFrame();
        // Compares the full list of calls, so a restore made before the sync would fail here as
        // well.
        QTRY_COMPARE(rig.cloud.calls, QStringList{QStringLiteral("sync")});
        QCOMPARE(rig.cloud.restores, 0);
        QVERIFY(!rig.checks.restoreDialog());
        QVERIFY(!SnackBar::current(&rig.host));
    }

    // Another device is named only when the copy came from one.
    void autoSyncTells_data()
    {
        QTest::addColumn<SyncResolution>("resolution");
        QTest::addColumn<QString>("text"); // empty: no message
        QTest::newRow("another device's copy")
            << SyncResolution::autoPulledFromCloud
            << QStringLiteral(
                   "✅ Synchronisation automatique : données mises à jour depuis votre autre appareil.");
        QTest::newRow("a copy of no other device")
            << SyncResolution::autoRestoredFromCloud
            << QStringLiteral("✅ Vos données cloud ont été restaurées avec succès !");
        QTest::newRow("pushed") << SyncResolution::pushedToCloud << QString();
        QTest::newRow("up to date") << SyncResolution::upToDate << QString();
    }
    void autoSyncTells()
    {
        QFETCH(SyncResolution, resolution);
        QFETCH(QString, text);
        ChecksRig rig;
        rig.cloud.resolution = resolution;
        // Calls the sync step alone, without the restore check, so a message can come only from
        // the resolution.
        QVERIFY(await(rig.checks.runAutoSync()));
        if (text.isEmpty()) {
            // The pushed and up-to-date rows must stay silent; the wait gives a late message time
            // to appear before its absence is checked.
            QTest::qWait(20);
            QVERIFY(!SnackBar::current(&rig.host));
            return;
        }
        QTRY_VERIFY(SnackBar::current(&rig.host));
        QCOMPARE(SnackBar::current(&rig.host)->text(), text);
        QCOMPARE(SnackBar::current(&rig.host)->duration(), std::chrono::milliseconds(3000));
    }

    // Where no keychain keeps the sign-in, the dashboard says so once per run.
    void signInNeededIsSaidOnce()
    {
        testkit::FakeAccount account;
        account.onboarded = true;
        account.signInNotice = true;
        AppRouter router;
        // Starts on the home route, so that the check at the end can tell that an onboarded user
        // was not sent elsewhere.
        router.go(QStringLiteral("/"));
        {
            // The inner scope destroys the first rig before the second is built. Both share the
            // account, so the fact that the notice was given has to be kept somewhere that
            // outlives the checks object.
            ChecksRig rig({&router, &account, nullptr, {}});
            rig.checks.checkOnboarding();
            QTRY_VERIFY(SnackBar::current(&rig.host));
            QCOMPARE(SnackBar::current(&rig.host)->text(), kSignInNeededText);
        }
        ChecksRig again({&router, &account, nullptr, {}});
        again.checks.checkOnboarding();
        // The notice is still switched on in the account when the second rig starts, so silence
        // after this wait means that it was not repeated.
        QTest::qWait(20);
        QVERIFY(!SnackBar::current(&again.host));
        QCOMPARE(router.currentLocation(), QStringLiteral("/"));
    }

    // A level or gender chip checked by a click or by a screen reader's toggle is the filter.
    void filterChipsFollowTheCheckedState_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("click") << QStringLiteral("click");
        QTest::newRow("toggle") << QStringLiteral("toggle");
    }
    void filterChipsFollowTheCheckedState()
    {
        QFETCH(QString, how);
        AppRefreshBus bus;
        DashboardNotifier notifier(&bus);
        QWidget host;
        // The host owns the sheet and is declared after the notifier, so both widgets are gone
        // before the notifier they point to.
        auto *sheet = new DashboardFilterSheet(&notifier, &host);
        host.resize(900, 400);
        host.show();
        // The same steps run for a click and for an accessibility toggle. A chip that reacted to
        // mouse clicks only would change its look under a screen reader without changing the
        // filter.
        QVERIFY(testkit::choose(sheet->levelChip(QStringLiteral("1BAC")), how));
        QCOMPARE(notifier.state().filter.level, OptText(QStringLiteral("1BAC")));
        // The chips of a group exclude one another: choosing a level unchecks "Tous", and choosing
        // girls below unchecks boys.
        QVERIFY(!sheet->levelChip(QStringLiteral("Tous"))->isChecked());
        QVERIFY(testkit::choose(sheet->genderChip(QStringLiteral("Garçons")), how));
        QCOMPARE(notifier.state().filter.gender, OptText(QStringLiteral("M")));
        QVERIFY(testkit::choose(sheet->genderChip(QStringLiteral("Filles")), how));
        QCOMPARE(notifier.state().filter.gender, OptText(QStringLiteral("F")));
        QVERIFY(!sheet->genderChip(QStringLiteral("Garçons"))->isChecked());
        QVERIFY(testkit::choose(sheet->levelChip(QStringLiteral("Tous")), how));
        // "Tous" is stored as no level at all, not as a level with that name, which would match no
        // class.
        QCOMPARE(notifier.state().filter.level, OptText());
        QVERIFY(!sheet->levelChip(QStringLiteral("1BAC"))->isChecked());
        // The gender filter is still set at this point, so there is something to reset.
        // isVisibleTo asks about the button within the sheet, whether or not the sheet is itself
        // on screen.
        QVERIFY(sheet->resetButton()->isVisibleTo(sheet));
    }

    // The guided tour is the guidance port's: when it waits, it starts over the home screen.
    void guidedTourStartsOverTheHomeScreen()
    {
        struct PendingTour : testkit::FakeGuidance
        {
            // Stays null until startTour runs, so the test can tell both that the tour started and
            // over which widget.
            QWidget *startedOver = nullptr;
            QFuture<bool> isTourPending() override { return platform::readyFuture(true); }
            void startTour(QWidget *context) override { startedOver = context; }
        } guidance;
        ChecksRig rig({nullptr, nullptr, &guidance, {}});
        rig.checks.startGuidedTourIfNeeded();
        QTRY_COMPARE(guidance.startedOver, &rig.host);
    }

    // The account is left as constructed, thus not onboarded; the check then has to leave the home
    // route for the account screen.
    void notOnboardedGoesToTheAccountScreen()
    {
        testkit::FakeAccount account;
        AppRouter router;
        router.go(QStringLiteral("/"));
        ChecksRig rig({&router, &account, nullptr, {}});
        rig.checks.checkOnboarding();
        QTRY_COMPARE(router.currentLocation(), QStringLiteral("/auth"));
    }

    // Without a profile row the greeting names the teacher by what was typed at sign-up; the
    // timetable button of the bar is read by its full words.
    void greetsTheSignedUpTeacher_data()
    {
        // The first row sets both sources, with different names, to show that the profile row wins
        // over the name typed at sign-up.
        QTest::addColumn<bool>("profileRow");
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("teacher");
        QTest::newRow("profile row") << true << true << "Prof. Idrissi";
        QTest::newRow("sign-up only") << false << true << "Prof. Alaoui";
        QTest::newRow("nobody") << false << false << "Professeur";
    }
    void greetsTheSignedUpTeacher()
    {
        QFETCH(bool, profileRow);
        QFETCH(bool, signedIn);
        QFETCH(QString, teacher);
        // The row is written before the screen is built, so that the screen's first load can find
        // it.
        if (profileRow)
            data::DatabaseHelper::instance().database()->execute(QStringLiteral(
                "INSERT INTO professor_profile (first_name, last_name) VALUES ('Sara', 'Idrissi')"));
        AppRouter router;
        testkit::FakeAccount account;
        account.onboarded = true;
        // The stray blanks are part of the test: " Alaoui  Karim " has to give "Prof. Alaoui", the
        // first word, without empty pieces from the leading or double space.
        if (signedIn)
            account.identity =
                AccountIdentity{QStringLiteral(" Alaoui  Karim "), QStringLiteral("Lycée Ibn Sina"), {}};
        DashboardScreen screen({&router, &account, nullptr, {}}, DashboardServices{});
        screen.show();
        QTRY_VERIFY(!screen.notifier()->state().isLoading);
        QStringList greetings;
        // Finds the greeting by its closing emoji and keeps what follows the first comma, so
        // "Bonjour, Prof. Idrissi 👋" gives "Prof. Idrissi 👋" and the test does not depend on the
        // hour's greeting. Comparing a list also makes sure that there is just one such label.
        for (QLabel *label : screen.findChildren<QLabel *>())
            if (label->text().endsWith(QStringLiteral(" 👋")))
                greetings.append(label->text().section(QStringLiteral(", "), 1));
        QCOMPARE(greetings, QStringList{teacher + QStringLiteral(" 👋")});

        QToolButton *timetable = nullptr;
        for (QToolButton *button : screen.findChildren<QToolButton *>())
            if (button->text() == u"T.S")
                timetable = button;
        QVERIFY(timetable);
        // The button shows only the abbreviation "T.S", so the accessible name has to be set
        // separately; this reads what a screen reader would be given.
        QAccessibleInterface *spoken = QAccessible::queryAccessibleInterface(timetable);
        QVERIFY(spoken);
        QCOMPARE(spoken->text(QAccessible::Name), QStringLiteral("Tableau de service"));
    }

    // Walks through the screen as a user would: today's card, a typed search, a click on a result,
    // then the filter sheet. The one class, with two girls and a boy, supplies the numbers checked
    // below.
    void screenSearchesAndOpensTheStudentFile()
    {
        const qint64 tc = addClass(QStringLiteral("TC1"), QStringLiteral("TC"), m_year);
        addStudent(tc, QStringLiteral("Sara Alaoui"), QStringLiteral("F"));
        addStudent(tc, QStringLiteral("Ali Tazi"), QStringLiteral("M"));
        addStudent(tc, QStringLiteral("سارة العلوي"), QStringLiteral("F"));
        addSlot(tc, QStringLiteral("Lundi"), QStringLiteral("08:30"), QStringLiteral("10:30"));

        QList<std::pair<QString, QString>> opened;
        DashboardServices services;
        // Takes the place of the real profile sheet and records which student and class it was
        // given. It captures the list by reference, so the list is declared before the screen and
        // outlives it. The ready future ends the call at once.
        services.showStudentProfileSheet = [&](QWidget *, const std::optional<data::Classroom> &c,
                                               const data::StudentRecord &s) {
            opened.append({s.name, c ? c->name : QString()});
            return platform::readyFuture();
        };
        AppRouter router;
        DashboardScreen screen({&router, nullptr, nullptr, {}}, services);
        screen.resize(1000, 800);
        screen.show();
        QTRY_VERIFY(!screen.notifier()->state().isLoading);

        QCOMPARE(screen.todayGrid()->cards().size(), 1);
        // Four columns need a grid at least 900 wide, which the 1000-wide window leaves room for;
        // a narrower window here would give three.
        QCOMPARE(screen.todayGrid()->shape().columns, 4);
        const QWidget *card = screen.todayGrid()->cards().first();
        QCOMPARE(card->accessibleName(), QStringLiteral("TC1, 08:30 - 10:30"));
        // Three students, one boy (G) and two girls (F). No cycle was added, so the sport falls
        // back to the general wording.
        QCOMPARE(card->accessibleDescription(), QStringLiteral("TC · EPS Général · 3 él. · 1G 2F"));

        QTest::keyClicks(screen.searchField(), QStringLiteral("SARA"));
        // Capitals match the Latin name only; the Arabic spelling of the same name is a different
        // text, so one row is expected.
        QCOMPARE(screen.notifier()->searchResults().size(), 1);
        auto rows = screen.resultsList()->findChildren<ClickableCard *>();
        QCOMPARE(rows.size(), 1);
        QTest::mouseClick(rows.first(), Qt::LeftButton);
        QCOMPARE(opened, (QList<std::pair<QString, QString>>{
                             {QStringLiteral("Sara Alaoui"), QStringLiteral("TC1")}}));

        // The Arabic name is laid out right to left.
        screen.searchField()->setText(QStringLiteral("سارة"));
        auto *name = screen.resultsList()->findChild<QLabel *>(QStringLiteral("studentName"));
        QCOMPARE(name->layoutDirection(), Qt::RightToLeft);

        // Filters apply at every tap; a second tap on the chosen level clears it.
        screen.searchField()->clear();
        screen.showFilterSheet();
        // The sheet is attached somewhere below the window, not necessarily below the screen, so
        // the search starts at the window.
        auto *sheet = screen.window()->findChild<DashboardFilterSheet *>();
        QVERIFY(sheet);
        sheet->genderChip(QStringLiteral("Filles"))->click();
        // With the search text cleared, the gender alone selects both girls.
        QCOMPARE(screen.notifier()->searchResults().size(), 2);
        QVERIFY(sheet->resetButton()->isVisibleTo(sheet));
        sheet->levelChip(QStringLiteral("2AC"))->click();
        // Level and gender have to hold together: the girls are in a TC class, so adding 2AC
        // leaves nobody.
        QCOMPARE(screen.notifier()->searchResults().size(), 0);
        sheet->levelChip(QStringLiteral("2AC"))->click();
        QCOMPARE(screen.notifier()->state().filter.level, OptText());
        QVERIFY(sheet->levelChip(QStringLiteral("Tous"))->isChecked());
        sheet->applyButton()->click();
        // Closing ends in the event loop, so the sheet is looked up afresh until it is gone; the
        // pointer taken above must not be used after the click on Apply.
        QTRY_VERIFY(!screen.window()->findChild<DashboardFilterSheet *>());
        // The filter took effect at each tap, so Apply just closes the sheet and leaves the chosen
        // gender in place.
        QCOMPARE(screen.notifier()->state().filter.gender, OptText(QStringLiteral("F")));
    }
};

// Because the class carries Q_OBJECT and is defined in a source file, the generated .moc has to be
// included after the definition; without it the meta-object, through which Qt Test finds the test
// functions, would be undefined at link time.
ZOZ_TEST_CLASS(TestDashboard)
#include "tst_Dashboard.moc"

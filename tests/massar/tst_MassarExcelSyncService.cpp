/*
 * Checks how a class list read from a sheet is compared with the stored students and then applied
 * to the database. init() builds a fresh temporary database for every test run, and compare() and
 * apply() drive the service through its futures against that data and the rows of sheet(). The
 * tests then read the tables back with SQL, and dump() gives a text snapshot for the cases where
 * nothing may change. A bus revision, a mutation counter and a list of archive copies show which
 * side effects took place. A difference has to be computed before it is applied, and several tests
 * change the data between those two steps on purpose.
 */
#include "massar/MassarExcelSyncService.h"

#include "app/bus/AppRefreshBus.h"
#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/DependentTables.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QFile>
#include <QTest>

using namespace zoz;
using namespace zoz::massar;
using testkit::await;

namespace {

// Stands in for the real port and counts the notifications, so a test can tell one notification
// from none or from several.
class CountingMutations final : public app::LocalMutationPort
{
public:
    void notifyLocalMutation() override { ++count; }
    int count = 0;
};

data::Database &db()
{
    // Looked up on each call instead of being kept, because init() reinitializes the repositories
    // before each test.
    return *data::DatabaseHelper::instance().database();
}

qint64 scalar(const QString &sql, const data::Args &args = {})
{
    // A NULL or missing value comes out as 0 here, so a test that must tell NULL from 0 calls
    // db().scalar() itself and asks isNull().
    return db().scalar(sql, args).toLongLong();
}

StudentListRow line(const QString &name, const QString &code = {}, const QString &gender = {})
{
    StudentListRow r;
    // An omitted code leaves massarCode unset, whereas "-" is passed on as it stands. The sheet
    // uses both forms, for Karim and for Nomane.
    r.name = name;
    if (!code.isEmpty())
        r.massarCode = code;
    // Every row carries the same number, which no class expects, so the numbers 1 to 6 seen after
    // applying cannot have been copied from the sheet.
    r.numero = QStringLiteral("99");
    // genderRead is set only together with a gender. Sara's row has none, and her stored "F" must
    // survive the update.
    if (!gender.isEmpty()) {
        r.gender = gender;
        r.genderRead = true;
    }
    return r;
}

// Every row of the tables a class list touches, for "nothing changed".
QString dump()
{
    QStringList out;
    for (const QString &table :
         data::dependents::tablesUnderClassroom() + QStringList{QStringLiteral("classroom")}) {
        // Ordering by rowid makes two snapshots comparable as plain strings: the same rows give
        // the same text, and one changed, added or removed row gives a different one.
        for (const data::Row &row :
             db().query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" ORDER BY rowid"))) {
            QStringList cells;
            for (auto it = row.begin(); it != row.end(); ++it)
                cells << it.key() + u'=' + it.value().toString();
            out << table + u':' + cells.join(u',');
        }
    }
    return out.join(u'\n');
}

} // namespace

// Two classes of this year (TC-1 compared with the sheet, TC-2 beside it) and one of last year.
class TestMassarExcelSyncService : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempProfile> m_profile;
    // Created anew in init(), so the revision a test reads counts from its own start.
    std::unique_ptr<app::AppRefreshBus> m_bus;
    CountingMutations m_mutations;
    // Row ids filled in by init(). Tests look students and cycles up by id, since names repeat:
    // there are two classes called TC-1 and a Karim Saidi both in last year's class and on the
    // sheet.
    qint64 m_year = 0, m_lastYear = 0, m_tc1 = 0, m_tc2 = 0, m_old = 0;
    qint64 m_sara = 0, m_omar = 0, m_nomane = 0, m_ali = 0, m_hind = 0, m_rim = 0, m_karimOld = 0;
    qint64 m_foot1 = 0, m_foot1Tc2 = 0, m_foot2Tc2 = 0, m_basketTc2 = 0;
    // Paths of the copies made by the hook in init(), so its size is the number of times the hook
    // ran to its end.
    QStringList m_archived;

    MassarExcelSyncService service()
    {
        // A new service for each call, built on the same bus and counter. The temporary is gone at
        // the end of the calling statement, while the future it returned is still being awaited.
        return MassarExcelSyncService({&data::RepositoryHub::instance(), m_bus.get(), &m_mutations});
    }
    qint64 classroom(const QString &name, qint64 year)
    {
        return db().insert(QStringLiteral("classroom"),
                           {{"name", name}, {"level", "TC"}, {"school_year_id", year}});
    }
    // A null QVariant as the code stores NULL, which is how a student without a Massar code is set
    // up.
    qint64 student(qint64 classroom, const QString &name, const QVariant &code, const QString &numero,
                   const QString &gender = QStringLiteral("M"))
    {
        return db().insert(QStringLiteral("student"), {{"classroom_id", classroom},
                                                       {"name", name},
                                                       {"massar_code", code},
                                                       {"numero", numero},
                                                       {"gender", gender}});
    }
    qint64 cycle(qint64 classroom, int number, int semester, const QString &sport)
    {
        return db().insert(QStringLiteral("cycle"), {{"school_year_id", m_year},
                                                     {"classroom_id", classroom},
                                                     {"cycle_number", number},
                                                     {"semester", semester},
                                                     {"sport_name", sport}});
    }
    qint64 session(qint64 cycle, int number)
    {
        // The number doubles as the day, so session 2 is dated 2024-10-02. The leading zero is
        // fixed, which limits the number to 1 to 9.
        return db().insert(QStringLiteral("session"),
                           {{"cycle_id", cycle},
                            {"session_number", number},
                            {"date", QString(QStringLiteral("2024-10-0") + QString::number(number))}});
    }
    // Gives the student one mark and one roll call in the cycle. The notebook score also serves as
    // a label: Hind's 11, 12 and 13 let a test find each mark again after its cycle_id has
    // changed.
    void records(qint64 studentId, qint64 cycleId, qint64 sessionId, double notebook)
    {
        db().insert(QStringLiteral("conceptual_eval"),
                    {{"cycle_id", cycleId}, {"student_id", studentId}, {"notebook_score", notebook}});
        db().insert(QStringLiteral("attendance"),
                    {{"session_id", sessionId}, {"student_id", studentId}, {"state_code", "A"}});
    }

    // The sheet: Omar first now, Sara, Hind from TC-2, Nomane without a code, Karim (a namesake of
    // last year's student) and Youssef new; Ali is no longer on it.
    QList<StudentListRow> sheet()
    {
        return {line(QStringLiteral("Omar Tazi"), QStringLiteral("J2")),
                line(QStringLiteral("Sara Alaoui"), QStringLiteral("J1")),
                line(QStringLiteral("Hind Kettani"), QStringLiteral("J5"), QStringLiteral("F")),
                line(QStringLiteral("Nomane Idrissi"), QStringLiteral("-")),
                line(QStringLiteral("Karim Saidi")),
                line(QStringLiteral("Youssef Amrani"), QStringLiteral("J9"))};
    }
    MassarClassDiff compare()
    {
        auto future = service().computeClassDiff(sheet(), m_tc1);
        // QVERIFY leaves its function with a bare return, which does not compile in a function
        // that returns a value. The lambda gives it a void function to leave; a failure is still
        // recorded, and control goes on to result().
        [&] { QVERIFY(await(future)); }();
        return future.result();
    }
    // Returns true only if the future finished without an exception, so tests can expect either
    // outcome with a single QVERIFY.
    bool apply(const MassarClassDiff &diff)
    {
        auto future = service().applyClassDiff(diff, sheet(), m_tc1);
        if (!await(future))
            return false;
        try {
            // await() only tells that the future has ended. waitForFinished() rethrows an
            // exception stored in it, which is turned into false here.
            future.waitForFinished();
        } catch (const std::exception &) {
            return false;
        }
        return true;
    }
    QString numbers(qint64 classroom)
    {
        // Yields text such as "1 Rim Fassi, 2 Zineb Ouali", so one comparison covers membership,
        // order and numbering. The cast is needed because numero is stored from strings, and as
        // text "10" would sort before "2".
        QStringList out;
        for (const data::Row &r :
             db().query(QStringLiteral("SELECT name, numero FROM student WHERE classroom_id = ? ORDER BY "
                                       "CAST(numero AS INTEGER)"),
                        {classroom}))
            out << r.value("numero").toString() + u' ' + r.value("name").toString();
        return out.join(QStringLiteral(", "));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so no test sees
    // what another has changed. The profile has to exist before the repositories are
    // reinitialized, and the active year must be known before classes are added.
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        m_year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
        m_bus = std::make_unique<app::AppRefreshBus>();
        m_mutations.count = 0;
        m_archived.clear();
        // Keeps a copy of the file handed to the hook. The list size makes the name unique
        // (archive-0.db, then archive-1.db), which matters because QFile::copy does not overwrite
        // an existing file.
        data::DatabaseHelper::instance().setBeforeDestructiveChange([this](const QString &path) {
            const QString copy = m_profile->path(QStringLiteral("archive-%1.db").arg(m_archived.size()));
            if (!QFile::copy(path, copy))
                throw std::runtime_error("copy failed");
            m_archived << copy;
        });
        m_lastYear = db().insert(QStringLiteral("school_year"), {{"label", "2000/2001"}, {"is_active", 0}});
        m_tc1 = classroom(QStringLiteral("TC-1"), m_year);
        m_tc2 = classroom(QStringLiteral("TC-2"), m_year);
        m_old = classroom(QStringLiteral("TC-1"), m_lastYear);
        m_sara = student(m_tc1, QStringLiteral("Sara Alaoui"), QStringLiteral("J1"), QStringLiteral("1"),
                         QStringLiteral("F"));
        m_omar = student(m_tc1, QStringLiteral("Omar Tazi"), QStringLiteral("J2"), QStringLiteral("2"));
        m_nomane = student(m_tc1, QStringLiteral("Nomane Idrissi"), QVariant(), QStringLiteral("3"));
        m_ali = student(m_tc1, QStringLiteral("Ali Bennani"), QStringLiteral("J4"), QStringLiteral("4"));
        m_rim =
            student(m_tc2, QStringLiteral("Rim Fassi"), QVariant(), QStringLiteral("1"), QStringLiteral("F"));
        m_hind = student(m_tc2, QStringLiteral("Hind Kettani"), QStringLiteral("J5"), QStringLiteral("2"),
                         QStringLiteral("F"));
        student(m_tc2, QStringLiteral("Zineb Ouali"), QVariant(), QStringLiteral("3"), QStringLiteral("F"));
        m_karimOld = student(m_old, QStringLiteral("Karim Saidi"), QVariant(), QStringLiteral("1"));

        // TC-1 has only Football in semester 1, while TC-2 has that plus Football in semester 2
        // and basket in semester 1. Moving Hind therefore covers both cases: one cycle that
        // already exists in the new class and two that have to be made.
        m_foot1 = cycle(m_tc1, 1, 1, QStringLiteral("Football"));
        const qint64 tc1Session = session(m_foot1, 1);
        m_foot1Tc2 = cycle(m_tc2, 1, 1, QStringLiteral("Football"));
        m_foot2Tc2 = cycle(m_tc2, 3, 2, QStringLiteral("Football"));
        m_basketTc2 = cycle(m_tc2, 2, 1, QStringLiteral("basket"));
        records(m_ali, m_foot1, tc1Session, 4);
        db().insert(QStringLiteral("student_anthropometry"), {{"student_id", m_ali}, {"height_cm", 170}});
        records(m_omar, m_foot1, tc1Session, 7);
        records(m_hind, m_foot1Tc2, session(m_foot1Tc2, 1), 11);
        records(m_hind, m_foot2Tc2, session(m_foot2Tc2, 2), 12);
        records(m_hind, m_basketTc2, session(m_basketTc2, 1), 13);
        // Rim shares the session created for Hind's first record, so it is looked up here and must
        // already exist. Her mark shows whether moving Hind disturbs a classmate.
        records(m_rim, m_foot1Tc2,
                db().scalar("SELECT id FROM session WHERE cycle_id = ?", {m_foot1Tc2}).toLongLong(), 9);
    }
    void cleanup()
    {
        // The hook captures this and uses m_profile, so it is removed before the profile is
        // destroyed.
        data::DatabaseHelper::instance().setBeforeDestructiveChange(nullptr);
        m_bus.reset();
        m_profile.reset();
    }

    void comparesTheSheet()
    {
        const MassarClassDiff diff = compare();
        // Omar and Sara match by code. Nomane has no stored code and "-" on the sheet, yet still
        // counts as kept.
        QCOMPARE(diff.kept.size(), 3);
        QCOMPARE(diff.transferred.size(), 1);
        QCOMPARE(diff.transferred.first().studentId, std::optional<qint64>(m_hind));
        QCOMPARE(diff.transferred.first().formerClassName, std::optional<QString>(QStringLiteral("TC-2")));
        // Last year's namesake stays in last year's class.
        QCOMPARE(diff.newcomers.size(), 2);
        // Karim comes first among the newcomers, and having no studentId shows that he was not
        // linked to last year's student of the same name.
        QVERIFY(!diff.newcomers.first().studentId);
        QCOMPARE(diff.struckOff.size(), 1);
        QCOMPARE(diff.struckOff.first().id, std::optional<qint64>(m_ali));
    }

    void appliesTheDifference()
    {
        const MassarClassDiff diff = compare();
        QVERIFY(apply(diff));

        // Kept, with their records, in the sheet's order; the newcomers after them.
        QCOMPARE(numbers(m_tc1),
                 QStringLiteral("1 Omar Tazi, 2 Sara Alaoui, 3 Hind Kettani, 4 Nomane Idrissi, "
                                "5 Karim Saidi, 6 Youssef Amrani"));
        QCOMPARE(db().scalar("SELECT gender FROM student WHERE id = ?", {m_sara}).toString(),
                 QStringLiteral("F"));
        // The "-" on the sheet must not be written as a code: the column stays NULL.
        QVERIFY(db().scalar("SELECT massar_code FROM student WHERE id = ?", {m_nomane}).isNull());
        QCOMPARE(scalar("SELECT COUNT(*) FROM conceptual_eval WHERE student_id = ?", {m_omar}), 1);
        QCOMPARE(scalar("SELECT classroom_id FROM student WHERE id = ?", {m_karimOld}), m_old);
        QCOMPARE(
            db().scalar("SELECT massar_code FROM student WHERE classroom_id = ? AND name = 'Youssef Amrani'",
                        {m_tc1})
                .toString(),
            QStringLiteral("J9"));

        // Struck off with every row that hangs on him.
        QCOMPARE(scalar("SELECT COUNT(*) FROM student WHERE id = ?", {m_ali}), 0);
        // The table list comes from the application's own description of what depends on a
        // student, so a table added there is checked here too.
        for (const data::dependents::Dependent &d : data::dependents::of(data::dependents::Owner::Student))
            QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM ") + d.table +
                                QStringLiteral(" WHERE student_id = ?"),
                            {m_ali}),
                     0);

        // Transferred: each former cycle's marks in the class's cycle of the same sport and
        // semester, made when missing, each once; roll calls in the sessions of the same number.
        QCOMPARE(scalar("SELECT classroom_id FROM student WHERE id = ?", {m_hind}), m_tc1);
        QCOMPARE(scalar("SELECT cycle_id FROM conceptual_eval WHERE student_id = ? AND notebook_score = 11",
                        {m_hind}),
                 m_foot1);
        const qint64 foot2 = scalar(
            "SELECT cycle_id FROM conceptual_eval WHERE student_id = ? AND notebook_score = 12", {m_hind});
        const qint64 basket = scalar(
            "SELECT cycle_id FROM conceptual_eval WHERE student_id = ? AND notebook_score = 13", {m_hind});
        // A missing mark would read as cycle 0 in both lookups, and the last condition would then
        // fail as well.
        QVERIFY(foot2 != m_foot1 && basket != m_foot1 && foot2 != basket);
        const data::Row made = db().query("SELECT * FROM cycle WHERE id = ?", {foot2}).first();
        QCOMPARE(made.value("classroom_id").toLongLong(), m_tc1);
        QCOMPARE(made.value("cycle_number").toInt(), 3);
        QCOMPARE(made.value("semester").toInt(), 2);
        QCOMPARE(made.value("school_year_id").toLongLong(), m_year);
        QCOMPARE(made.value("sport_name").toString(), QStringLiteral("Football"));
        QCOMPARE(db().scalar("SELECT sport_name FROM cycle WHERE id = ?", {basket}).toString(),
                 QStringLiteral("basket"));
        // Hind had one roll call in each of three TC-2 cycles, so three must now hang on cycles of
        // TC-1.
        QCOMPARE(scalar("SELECT COUNT(*) FROM attendance a JOIN session s ON s.id = a.session_id "
                        "JOIN cycle c ON c.id = s.cycle_id WHERE a.student_id = ? AND c.classroom_id = ?",
                        {m_hind, m_tc1}),
                 3);
        QCOMPARE(scalar("SELECT s.session_number FROM attendance a JOIN session s ON s.id = a.session_id "
                        "WHERE a.student_id = ? AND s.cycle_id = ?",
                        {m_hind, foot2}),
                 2);
        // The former class is numbered without a gap; its other students keep their records.
        QCOMPARE(numbers(m_tc2), QStringLiteral("1 Rim Fassi, 2 Zineb Ouali"));
        QCOMPARE(scalar("SELECT COUNT(*) FROM conceptual_eval WHERE student_id = ? AND cycle_id = ?",
                        {m_rim, m_foot1Tc2}),
                 1);

        // Notified once, after the commit; the archive was taken before Ali went.
        QCOMPARE(m_bus->revision(), 1);
        QCOMPARE(m_mutations.count, 1);
        QCOMPARE(m_archived.size(), 1);
        // The copy is opened read-only and still holds Ali, who is already gone from the live
        // database.
        auto copy = data::Database::open(m_archived.first(), data::OpenAccess::ReadOnly);
        QCOMPARE(copy->scalar("SELECT COUNT(*) FROM student WHERE id = ?", {m_ali}).toLongLong(), 1);
        copy->close();

        // The same file again: every row kept, and nothing changes.
        const QString before = dump();
        const MassarClassDiff again = compare();
        // The four students kept or transferred and the two newcomers are now all in TC-1, and
        // Karim, still without a code, is recognised instead of being added twice.
        QCOMPARE(again.kept.size(), 6);
        QVERIFY(again.transferred.isEmpty() && again.newcomers.isEmpty() && again.struckOff.isEmpty());
        QVERIFY(apply(again));
        QCOMPARE(dump(), before);
        // With nobody struck off the second time, no further archive is taken.
        QCOMPARE(m_archived.size(), 1);
    }

    // A statement that fails part-way (the second newcomer) leaves everything as it was, and
    // nothing is told.
    void failsWhole_data()
    {
        QTest::addColumn<QString>("failure");
        QTest::newRow("an insert refused") << QStringLiteral(
            "CREATE TRIGGER refuse BEFORE INSERT ON student WHEN NEW.name = 'Youssef Amrani' "
            "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        QTest::newRow("the safety archive not written") << QString();
    }
    void failsWhole()
    {
        QFETCH(QString, failure);
        // The row without a statement replaces the archive hook with one that throws. The other
        // row installs a trigger that lets Karim in and refuses Youssef, so there is already work
        // to roll back when the failure comes.
        if (failure.isEmpty())
            data::DatabaseHelper::instance().setBeforeDestructiveChange(
                [](const QString &) { throw std::runtime_error("disk full"); });
        else
            db().execute(failure);
        const MassarClassDiff diff = compare();
        const QString before = dump();
        QVERIFY(!apply(diff));
        QCOMPARE(dump(), before);
        QCOMPARE(m_bus->revision(), 0);
        QCOMPARE(m_mutations.count, 0);
    }

    // A difference computed before the classes changed is refused whole: a student struck off
    // or transferred since is never deleted or taken from his new class.
    void refusesAStaleDifference_data()
    {
        QTest::addColumn<bool>("struckOffMoved");
        QTest::newRow("struck-off student moved away") << true;
        QTest::newRow("transferred student moved again") << false;
    }
    void refusesAStaleDifference()
    {
        QFETCH(bool, struckOffMoved);
        const MassarClassDiff diff = compare();
        // Moves one student after the comparison: Ali from TC-1 to TC-2, or Hind from TC-2 to last
        // year's class. The snapshot is taken after this move, so it must survive the refused
        // call.
        db().execute("UPDATE student SET classroom_id = ? WHERE id = ?",
                     {struckOffMoved ? m_tc2 : m_old, struckOffMoved ? m_ali : m_hind});
        const QString before = dump();
        QVERIFY(!apply(diff));
        QCOMPARE(dump(), before);
    }

    // Inside a caller's transaction the changes commit or roll back with it, unnotified.
    void runsInsideACallersTransaction()
    {
        const MassarClassDiff diff = compare();
        const QString before = dump();
        // The lambda captures diff by reference, so the future has to be awaited before this
        // function returns.
        auto future = data::RepositoryHub::instance().run([&](data::RepositoryHub &hub) {
            try {
                hub.databaseHelper().database()->transaction([&](data::Database &tx) {
                    MassarExcelSyncService::applyClassDiffTransaction(tx, diff, sheet(), m_tc1);
                    // Thrown after the class list has been applied, so the rollback has real
                    // changes to undo. The catch around the transaction keeps the exception out of
                    // the future.
                    throw std::runtime_error("the caller's next class failed");
                });
            } catch (const std::runtime_error &) {
            }
        });
        QVERIFY(await(future));
        QCOMPARE(dump(), before);
        QCOMPARE(m_bus->revision(), 0);
    }

    void unknownClass()
    {
        auto future = service().computeClassDiff(sheet(), 9999);
        QVERIFY(await(future));
        // The error arrives through the future: the call itself returns normally and await()
        // succeeds, then waitForFinished() throws. The few classes inserted by init() do not reach
        // id 9999.
        QVERIFY_THROWS_EXCEPTION(std::exception, future.waitForFinished());
    }
};

// The .moc include that follows is needed because a Q_OBJECT class declared in a .cpp file has its
// meta-object code compiled as part of that same file.
ZOZ_TEST_CLASS(TestMassarExcelSyncService)
#include "tst_MassarExcelSyncService.moc"

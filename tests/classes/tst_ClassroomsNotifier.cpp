/*
 * Tests the notifier that lists, creates and searches classes, and the small rules beside it:
 * valid levels, the order of students, the first free colour and the label of a student file. The
 * rule tests call a function and compare its answer. The notifier tests run against a database
 * made anew by init() for each test; they wait for the returned future, then compare its result,
 * the notifier's state or the row counts. Two of them break the database on purpose, by dropping
 * or renaming a table, and collect the log lines to see that SQLite's text ends up there.
 */
#include "classes/ClassColorPalette.h"
#include "classes/ClassStudentsNotifier.h"
#include "classes/ClassroomsNotifier.h"
#include "classes/CreateClassRules.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "domain/classes/NewClassroom.h"
#include "domain/classes/StudentOrder.h"
#include "platform/Log.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::classes;
using testkit::await;

namespace {

// The defaults describe a valid student, so a call spells out just what its test is about, such as
// the gender "X" that the table refuses.
massar::StudentListRow studentRow(const QString &name, const QString &numero = QStringLiteral("1"),
                                  const QString &gender = QStringLiteral("M"))
{
    massar::StudentListRow row;
    row.name = name;
    row.numero = numero;
    row.gender = gender;
    return row;
}

// Sets the two fields the order test needs: numero is what gets compared, id tells which record
// ended up where.
data::StudentRecord numbered(qint64 id, const std::optional<QString> &numero)
{
    data::StudentRecord s;
    s.id = id;
    s.numero = numero;
    return s;
}

} // namespace

class TestClassroomsNotifier : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    qint64 m_year = 0;

    std::unique_ptr<ClassroomsNotifier> notifier() { return std::make_unique<ClassroomsNotifier>(); }
    // Asks the table itself, because the notifier's list could hide a half-written class.
    qint64 count(const QString &sql)
    {
        return data::DatabaseHelper::instance().database()->scalar(sql).toLongLong();
    }

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        m_year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
    }
    void cleanup() { m_profile.reset(); }

    void levels_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<bool>("valid");
        // Blanks around the level and its case are ignored, so " 1bac " is read as 1BAC.
        QTest::newRow(" 1bac ") << QStringLiteral(" 1bac ") << true;
        QTest::newRow("tc") << QStringLiteral("tc") << true;
        // The whole text has to be a known level; beginning with one, as "2BACSH" does with 2BAC,
        // is not enough.
        QTest::newRow("2BACSH") << QStringLiteral("2BACSH") << false;
        QTest::newRow("1BAC-SE") << QStringLiteral("1BAC-SE") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void levels()
    {
        QFETCH(QString, level);
        QFETCH(bool, valid);
        QCOMPARE(ClassroomsNotifier::isValidLevel(level), valid);
    }

    void studentOrder()
    {
        QList<data::StudentRecord> list{numbered(5, std::nullopt), numbered(1, QStringLiteral("10")),
                                        numbered(2, QStringLiteral("2")), numbered(3, QStringLiteral("x")),
                                        numbered(4, QStringLiteral(" 1"))};
        // compareStudentsByNumber() answers with a sign, below 0 when a comes first, while
        // std::stable_sort wants a yes or no. Records that compare equal keep their order.
        std::stable_sort(list.begin(), list.end(),
                         [](const data::StudentRecord &a, const data::StudentRecord &b) {
                             return compareStudentsByNumber(a, b) < 0;
                         });
        QList<qint64> ids;
        for (const data::StudentRecord &s : list)
            ids.append(s.id.value_or(0));
        // Numbers are compared as numbers after trimming: " 1", "2", "10", where a text comparison
        // would put "10" before "2". A numero that is no number ("x") follows them, and a missing
        // one comes last.
        QCOMPARE(ids, (QList<qint64>{4, 2, 1, 3, 5}));
    }

    void firstColour_data()
    {
        QTest::addColumn<QList<std::optional<QString>>>("used");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none used") << QList<std::optional<QString>>{} << QStringLiteral("#AED6F1");
        // " #aed6f1" matches the first preset despite its blank and small letters, and the class
        // without a colour is skipped, so the third preset is the first free one.
        QTest::newRow("first two used")
            << QList<std::optional<QString>>{QStringLiteral(" #aed6f1"), QStringLiteral("#A9DFBF"),
                                             std::nullopt}
            << QStringLiteral("#F9E79F");
        QTest::newRow("outside presets")
            << QList<std::optional<QString>>{QStringLiteral("#2563EB")} << QStringLiteral("#AED6F1");
        // Filled from the palette itself, so the row still covers every preset when the palette
        // changes. With none free the choice goes back to the first.
        QList<std::optional<QString>> all;
        for (int i = 0; i < ClassColorPalette::kPresetCount; ++i)
            all.append(ClassColorPalette::preset(i).hex);
        QTest::newRow("all used") << all << QStringLiteral("#AED6F1");
    }
    void firstColour()
    {
        QFETCH(QList<std::optional<QString>>, used);
        QFETCH(QString, expected);
        QCOMPARE(firstUnusedColor(used), expected);
    }

    void fileLabel()
    {
        // French puts the plural at two and above, so 0 and 1 both take "élève".
        QCOMPARE(studentFileLabel(QStringLiteral("a.xlsx"), 3), QStringLiteral("a.xlsx (3 élèves)"));
        QCOMPARE(studentFileLabel(QStringLiteral("a.xlsx"), 1), QStringLiteral("a.xlsx (1 élève)"));
        QCOMPARE(studentFileLabel(QStringLiteral("a.csv"), 0), QStringLiteral("a.csv (0 élève)"));
    }

    void createsAClassWithSlotsAndStudents()
    {
        auto n = notifier();
        NewClassroom req;
        // Name and level are given untidy on purpose; the created class must come back with "TC
        // Sciences 1" and "TC".
        req.name = QStringLiteral("  TC Sciences 1 ");
        req.level = QStringLiteral("tc");
        req.classNumber = 1;
        req.colorHex = QStringLiteral("#A9DFBF");
        req.schoolYearId = m_year;
        req.slots = {
            weeklySlot(QStringLiteral("Lundi"), QStringLiteral("09:00"), QStringLiteral("10:00")),
            weeklySlot(QStringLiteral("Vendredi"), QStringLiteral("10:00"), QStringLiteral("11:00"))};
        // Ali's gender is left empty: he is not counted as a girl, and the check further down
        // finds him stored as "M".
        req.students = {studentRow(QStringLiteral("Sara Alaoui"), QStringLiteral("2"), QStringLiteral("F")),
                        studentRow(QStringLiteral("Ali Tazi"), QStringLiteral("3"), QString())};
        auto f = n->createClassroomWithStudents(req);
        QVERIFY(await(f));
        const auto created = f.result();
        QVERIFY(created);
        QCOMPARE(created->name, QStringLiteral("TC Sciences 1"));
        QCOMPARE(created->level, QStringLiteral("TC"));
        QCOMPARE(created->studentCount, 2);
        QCOMPARE(created->girlCount, 1);
        QVERIFY(!n->state().isLoading);
        QVERIFY(!n->state().error);
        // Nothing was loaded by hand: the creation itself brings the new class and its two slots
        // into the state.
        QCOMPARE(n->state().classrooms.size(), 1);
        QCOMPARE(n->state().slotsByClassroom.value(created->id).size(), 2);
        // The second argument is empty, so the colour has to be found from the class id.
        QCOMPARE(resolveClassColorHex(created->id, {}), std::optional<QString>(QStringLiteral("#A9DFBF")));

        ClassStudentsNotifier students;
        QVERIFY(await(students.loadStudents(created->id)));
        QCOMPARE(students.state().students.size(), 2);
        QCOMPARE(students.state().students[1].gender, QStringLiteral("M"));

        // Same name again: refused, nothing written.
        req.students.clear();
        req.name = QStringLiteral("tc sciences 1");
        auto again = n->createClassroomWithStudents(req);
        QVERIFY(await(again));
        QVERIFY(!again.result());
        QCOMPARE(n->state().error,
                 std::optional<QString>(
                     QStringLiteral("Une classe avec ce nom existe déjà. Veuillez choisir un nom unique.")));
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM classroom")), 1);
    }

    void refusesBadInput_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("error");
        // Each row has one fault, so the message can come from that field alone.
        QTest::newRow("blank name") << QStringLiteral("   ") << QStringLiteral("TC")
                                    << QStringLiteral("Le nom de la classe ne peut pas être vide");
        // The message quotes the level as it was typed, "4ac", not in capitals.
        QTest::newRow("bad level")
            << QStringLiteral("X") << QStringLiteral("4ac")
            << QStringLiteral("Niveau invalide: 4ac. Niveaux acceptés: 1AC, 2AC, 3AC, TC, 1BAC, 2BAC");
    }
    void refusesBadInput()
    {
        QFETCH(QString, name);
        QFETCH(QString, level);
        QFETCH(QString, error);
        auto n = notifier();
        NewClassroom req{name, level, 1, std::nullopt, {}, {}, m_year};
        auto f = n->createClassroomWithStudents(req);
        QVERIFY(await(f));
        QVERIFY(!f.result());
        QCOMPARE(n->state().error.value_or(QString()), error);
        QCOMPARE(count(QStringLiteral("SELECT count(*) FROM classroom")), 0);
    }

    // A write that fails undoes the whole creation (no class, no slot, no student) and is told in
    // French; SQLite's own text goes to the log only.
    void failureLeavesNothing_data()
    {
        QTest::addColumn<QList<massar::StudentListRow>>("students");
        QTest::addColumn<QList<data::ScheduleSlot>>("slots");
        QTest::addColumn<QString>("logged");
        // The first student is valid and the second is not, so the write breaks off part-way and
        // there is something to undo.
        QTest::newRow("student breaking a rule")
            << QList<massar::StudentListRow>{studentRow(QStringLiteral("Bon")),
                                             studentRow(QStringLiteral("Mauvais"), QStringLiteral("2"),
                                                        QStringLiteral("X"))}
            << QList<data::ScheduleSlot>{weeklySlot(QStringLiteral("Mardi"), QStringLiteral("08:00"),
                                                    QStringLiteral("09:00"))}
            << QStringLiteral("CHECK constraint failed");
        QTest::newRow("missing table") << QList<massar::StudentListRow>{studentRow(QStringLiteral("Bon"))}
                                       << QList<data::ScheduleSlot>{} << QStringLiteral("no such table");
    }
    void failureLeavesNothing()
    {
        QFETCH(QList<massar::StudentListRow>, students);
        QFETCH(QList<data::ScheduleSlot>, slots);
        QFETCH(QString, logged);
        QStringList log;
        platform::Log::setSink([&log](const QString &line) { log.append(line); });
        // Tied to the row by its tag: renaming the row "missing table" would leave the table in
        // place and the creation would succeed.
        if (QByteArray(QTest::currentDataTag()) == "missing table")
            data::DatabaseHelper::instance().database()->execute(QStringLiteral("DROP TABLE student"));
        auto n = notifier();
        NewClassroom req{QStringLiteral("1AC-A"),
                         QStringLiteral("1AC"),
                         1,
                         QStringLiteral("#F1948A"),
                         slots,
                         students,
                         m_year};
        auto f = n->createClassroomWithStudents(req);
        QVERIFY(await(f));
        // Removed as soon as the work is done, because the sink holds a reference to the local
        // list.
        platform::Log::setSink(nullptr);
        QVERIFY(!f.result());
        QCOMPARE(n->state().error,
                 std::optional<QString>(QStringLiteral("Erreur lors de la création de la classe.")));
        QVERIFY(!n->state().isLoading);
        QVERIFY2(log.join(u'\n').contains(logged), qPrintable(log.join(u'\n')));
        // student is not counted, since one of the rows has dropped that table.
        for (const char *table : {"classroom", "class_schedule"})
            QCOMPARE(count(QStringLiteral("SELECT count(*) FROM ") + QLatin1String(table)), 0);
    }

    // A list that cannot be read is an error the screen shows, not a year without classes; the
    // next load that reads it clears the error.
    void failedLoadSetsTheError_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<bool>("activeYear");
        // activeYear picks the call: false loads the classes of a known year, true looks up the
        // active year first. That gives three places to fail: the classes by either call, or the
        // year itself.
        QTest::newRow("classes not read") << QStringLiteral("classroom") << false;
        QTest::newRow("classes of the active year not read") << QStringLiteral("classroom") << true;
        QTest::newRow("active year not read") << QStringLiteral("school_year") << true;
    }
    void failedLoadSetsTheError()
    {
        QFETCH(QString, table);
        QFETCH(bool, activeYear);
        auto n = notifier();
        QVERIFY(await(n->createClassroomWithStudents(
            {QStringLiteral("TC1"), QStringLiteral("TC"), 1, std::nullopt, {}, {}, m_year})));
        QCOMPARE(n->state().classrooms.size(), 1);
        // Brings both calls to a QFuture<qint64>. loadClassrooms() gives no year, so its branch
        // answers m_year whatever happened, which is why the failed value is checked for the
        // active-year call alone.
        const auto load = [&] {
            if (activeYear)
                return n->loadActiveClassrooms();
            return n->loadClassrooms(m_year).then([this] { return m_year; });
        };

        QStringList log;
        platform::Log::setSink([&log](const QString &line) { log.append(line); });
        const auto db = data::DatabaseHelper::instance().database();
        // Renaming makes the reads fail with "no such table" but keeps the rows, so renaming back
        // restores the database.
        db->execute(QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" RENAME TO gone"));
        QFuture<qint64> failed = load();
        QVERIFY(await(failed));
        platform::Log::setSink(nullptr);
        if (activeYear)
            QCOMPARE(failed.result(), 0);
        QVERIFY(!n->state().isLoading);
        const std::optional<QString> expected(QStringLiteral("Impossible de charger vos classes."));
        // A failed load sets both fields to the same text, and a good one has to clear both.
        QCOMPARE(n->state().loadError, expected);
        QCOMPARE(n->state().error, expected);
        QCOMPARE(n->state().classrooms.size(), 1); // the last list read stays behind the error
        QVERIFY2(log.join(u'\n').contains(QStringLiteral("no such table")), qPrintable(log.join(u'\n')));

        db->execute(QStringLiteral("ALTER TABLE gone RENAME TO ") + table);
        QFuture<qint64> again = load();
        QVERIFY(await(again));
        QCOMPARE(again.result(), m_year);
        QVERIFY(!n->state().loadError && !n->state().error);
        QCOMPARE(n->state().classrooms.size(), 1);
    }

    void searchFilters()
    {
        auto n = notifier();
        for (const auto &[name, level] : {std::pair{QStringLiteral("Terminale A"), QStringLiteral("2BAC")},
                                          std::pair{QStringLiteral("Premiere"), QStringLiteral("1BAC")},
                                          std::pair{QStringLiteral("TC3"), QStringLiteral("TC")}}) {
            auto f = n->createClassroomWithStudents({name, level, 1, std::nullopt, {}, {}, m_year});
            QVERIFY(await(f));
        }
        // A query of blanks filters nothing.
        n->setSearchQuery(QStringLiteral("   "));
        QCOMPARE(n->filteredClassrooms().size(), 3);
        // "BAC" stands in none of the three names; it is found in the levels 2BAC and 1BAC, so the
        // search has to look at the level.
        n->setSearchQuery(QStringLiteral("BAC"));
        QCOMPARE(n->filteredClassrooms().size(), 2);
        // Case does not matter: "tc" finds TC3, while "Terminale A" and "Premiere" do not contain
        // it.
        n->setSearchQuery(QStringLiteral("tc"));
        QCOMPARE(n->filteredClassrooms().size(), 1);
    }
};

ZOZ_TEST_CLASS(TestClassroomsNotifier)
#include "tst_ClassroomsNotifier.moc"

/*
 * Tests the import of a school workbook with several class sheets, from the parsed sheets through
 * the service, the notifier and the dialog down to the database rows. Before each test, init()
 * opens a temporary profile, stores a few classes and pupils and parses a four-sheet workbook into
 * m_sheets; cleanup() undoes this in reverse. Sheets named in personalClassIndexes become classes
 * with pupils and weekly slots, while the others go to ass_student_pool. Tests read the outcome
 * back with rows(), or compare dump() before and after when nothing may change. Shared counters
 * record refresh revisions, mutation notices and archives, so a test also sees how often an import
 * announced itself.
 */
#include "massar/MultiClassImport.h"
#include "massar/MultiClassImportDialog.h"
#include "massar/MultiClassImportNotifier.h"

#include "MassarWorkbooks.h"
#include "app/bus/AppRefreshBus.h"
#include "app/ports/LocalMutationPort.h"
#include "classes/ClassColorPalette.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"
#include "app/widgets/ConfirmDialog.h"
#include "app/widgets/SnackBar.h"
#include "platform/ui/FileDialogs.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QMap>
#include <QPointer>
#include <QPushButton>
#include <QTest>

#include <utility>

using namespace zoz;
using namespace zoz::massar;
using massartest::ListedStudent;
using testkit::await;

namespace {

// Takes the place of the mutation port and just counts the notices. A successful import is
// expected to give one notice for the whole workbook, and a rolled-back one none.
class CountingMutations final : public app::LocalMutationPort
{
public:
    void notifyLocalMutation() override { ++count; }
    int count = 0;
};

// Asks the singleton for its database at each call, so no reference is held from one test's
// profile to the next. It dereferences the pointer and is therefore usable only between init() and
// cleanup().
data::Database &db()
{
    return *data::DatabaseHelper::instance().database();
}

// A row's cells come out in the order of their names: queries alias them c1, c2, ...
QString rows(const QString &sql, const data::Args &args = {})
{
    QStringList out;
    // Cells are joined by "|" and rows by "; ", so two slots read "Mardi|14:00|15:00;
    // Jeudi|09:00|10:00". NULL prints as ∅, which keeps it apart from an empty string.
    for (const data::Row &row : db().query(sql, args)) {
        QStringList cells;
        for (auto it = row.begin(); it != row.end(); ++it)
            cells << (it.value().isNull() ? QStringLiteral("∅") : it.value().toString());
        out << cells.join(u'|');
    }
    return out.join(QStringLiteral("; "));
}

// Every row an import may touch, one line each, for "nothing changed"; slots without their ids,
// which an import that gives a class its slots writes anew.
QStringList dump()
{
    QStringList out;
    // SELECT * includes the ids, so a row deleted and inserted again under a new id counts as a
    // change even when its other values are the same.
    for (const char *table : {"classroom", "student", "ass_student_pool"})
        out << rows(QStringLiteral("SELECT * FROM ") + QString::fromLatin1(table) +
                    QStringLiteral(" ORDER BY rowid"))
                   .split(QStringLiteral("; "));
    // The id gives the order without being shown: slots written anew in the same order compare
    // equal, and swapped ones do not.
    out << rows(QStringLiteral(
                    "SELECT classroom_id AS c1, school_year_id AS c2, day_of_week AS c3, start_time AS c4, "
                    "end_time AS c5 FROM class_schedule ORDER BY id"))
               .split(QStringLiteral("; "));
    return out;
}

// Answers the file picker without opening a window. Left unset, it acts as a cancelled dialog.
class QueuedFiles final : public platform::FileDialogs
{
public:
    std::optional<platform::PickedFile> answer;
    std::optional<platform::PickedFile> pickFile(QWidget *, const platform::FilePickRequest &) override
    {
        // The answer is handed out once and cleared in the same step, so a second request would
        // read as a cancellation.
        return std::exchange(answer, std::nullopt);
    }
};

// This and the Wednesday slot are the defaults a new class starts from, as startsFromStoredSlots()
// checks. TC-1 keeps them throughout request().
const WeeklySlotChoice kMonday{QStringLiteral("Lundi"), QStringLiteral("08:00 - 09:00")};
const WeeklySlotChoice kWednesday{QStringLiteral("Mercredi"), QStringLiteral("10:00 - 11:00")};
// The two Saturday slots touch at 09:00 without overlapping. TC-4 takes them to get clear of
// TC-1's defaults.
const WeeklySlotChoice kSaturday8{QStringLiteral("Samedi"), QStringLiteral("08:00 - 09:00")};
const WeeklySlotChoice kSaturday9{QStringLiteral("Samedi"), QStringLiteral("09:00 - 10:00")};

} // namespace

// Lets the list travel in a QVariant, which QTest's data columns and QFETCH need. The macro
// specialises a Qt template and so has to stand outside any namespace.
Q_DECLARE_METATYPE(QList<zoz::massartest::ListedClass>)

// A school workbook of four sheets: TC-1 and TC-4 new, TC-2 stored (archived, its own colour and
// slots, Rim no longer on its list), 1AC-3 for the association's pool, which already holds two
// of its students. TC-9 is a class of the year outside the workbook.
class TestMultiClassImport : public QObject
{
    Q_OBJECT
    std::unique_ptr<testkit::TempProfile> m_profile;
    // Made anew by init(), so its revision starts from 0 in each test and the revision checks need
    // no earlier value.
    std::unique_ptr<app::AppRefreshBus> m_bus;
    // One object serves all the tests, which is why init() sets its count back to 0.
    CountingMutations m_mutations;
    qint64 m_year = 0, m_tc2 = 0;
    // Number of times the hook that runs before a destructive change was called. It rises when
    // stored pupils are struck off.
    int m_archives = 0;
    // Sheet positions are the keys used throughout: 0 is TC-1, 1 is TC-2, 2 is 1AC-3 and 3 is
    // TC-4. personalClassIndexes, slotsByClass, setTicked() and setSlot() all take them, so a new
    // order of the sheets in init() would change the meaning of most tests.
    QList<MassarClassSheet> m_sheets;

    // Hands out plain pointers to the bus and the counter, which stay owned here. Whatever
    // receives them must be done before cleanup() resets the bus.
    MassarSyncServices services() { return {&data::RepositoryHub::instance(), m_bus.get(), &m_mutations}; }
    MultiClassImportRequest request()
    {
        MultiClassImportRequest r;
        r.sheets = m_sheets;
        // Position 2 is left out, which sends 1AC-3 to the pool instead of making it a class.
        r.personalClassIndexes = {0, 1, 3};
        // Position 1 has no entry: a stored class without slots in the request keeps those it has,
        // and importsASchool() checks that for TC-2.
        r.slotsByClass = {{0, {kMonday, kWednesday}}, {3, {kSaturday8, kSaturday9}}};
        r.schoolYearId = m_year;
        return r;
    }
    // Waits for the import and gives its counts, or nullopt both when the wait fails and when the
    // import throws. Tests that need the reason of a failure go through the notifier, whose state
    // keeps the message.
    std::optional<MultiClassImportCounts> import(const MultiClassImportRequest &r)
    {
        auto future = MassarExcelSyncService(services()).importMultiClass(r);
        if (!await(future))
            return std::nullopt;
        try {
            // result() throws again whatever exception the import ended with, hence the try block
            // around it.
            return future.result();
        } catch (const std::exception &) {
            return std::nullopt;
        }
    }
    // The year is part of the search because a class name may come back in another school year.
    qint64 classId(const QString &name)
    {
        return db()
            .scalar("SELECT id FROM classroom WHERE name = ? AND school_year_id = ?", {name, m_year})
            .toLongLong();
    }
    // Gives a loaded notifier with the same three personal classes as request(). Its slots are
    // still the starting ones, so TC-1 and TC-4 clash until a test moves one of them.
    std::unique_ptr<MultiClassImportNotifier> notifier()
    {
        auto n = std::make_unique<MultiClassImportNotifier>(m_sheets, m_year, services());
        n->setTicked(2, false);
        // QVERIFY leaves its function with a plain return, which would not compile in one that
        // returns a value; the lambda gives it a void function. After a failed load the notifier
        // is still returned, with the test already marked as failed.
        [&] { QVERIFY(await(n->load())); }();
        return n;
    }

private Q_SLOTS:
    // Qt Test runs this before each test function and again before each data row, so rows of the
    // same test share no stored data.
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        // The profile has to be in place first, since the repositories are opened again on it, and
        // the year's id is then read from them.
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        m_year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
        m_bus = std::make_unique<app::AppRefreshBus>();
        m_mutations.count = 0;
        m_archives = 0;
        // The hook captures this object and outlives the test unless removed, which cleanup() does
        // before anything else.
        data::DatabaseHelper::instance().setBeforeDestructiveChange(
            [this](const QString &) { ++m_archives; });

        // Archived and with a colour that is given by hand, so the tests can tell a reused class
        // from one made anew.
        m_tc2 = db().insert(QStringLiteral("classroom"), {{"name", "TC-2"},
                                                          {"level", "TC"},
                                                          {"school_year_id", m_year},
                                                          {"is_archived", 1},
                                                          {"color", "#123456"},
                                                          {"color_hex", "#123456"}});
        // Holds a single Friday slot and no pupils. It is there for the clash with a class that
        // the workbook does not name.
        const qint64 tc9 = db().insert(QStringLiteral("classroom"),
                                       {{"name", "TC-9"}, {"level", "TC"}, {"school_year_id", m_year}});
        // The table keeps start and end in two columns, while the notifier and the request join
        // them as "14:00 - 15:00".
        const auto slot = [this](qint64 c, const char *day, const char *start, const char *end) {
            db().insert(QStringLiteral("class_schedule"), {{"classroom_id", c},
                                                           {"school_year_id", m_year},
                                                           {"day_of_week", day},
                                                           {"start_time", start},
                                                           {"end_time", end}});
        };
        slot(m_tc2, "Mardi", "14:00", "15:00");
        slot(m_tc2, "Jeudi", "09:00", "10:00");
        slot(tc9, "Vendredi", "08:00", "09:00");
        // Rim has no Massar code, so a sheet can match her by name alone. Being on no sheet of the
        // standard workbook, she is the pupil the import strikes off.
        db().insert(QStringLiteral("student"),
                    {{"classroom_id", m_tc2}, {"name", "Fassi Rim"}, {"numero", "1"}, {"gender", "F"}});
        // Hind has a code and is also on the TC-2 sheet, which makes her the one pupil kept by the
        // standard import.
        db().insert(QStringLiteral("student"), {{"classroom_id", m_tc2},
                                                {"name", "Kettani Hind"},
                                                {"massar_code", "J5"},
                                                {"numero", "2"},
                                                {"gender", "F"}});
        // The small letters and the trailing blank are deliberate: the sheet writes J888, and the
        // two must be taken as the same pupil.
        db().insert(QStringLiteral("ass_student_pool"), {{"massar_code", "j888 "},
                                                         {"name", "Ancien Nom"},
                                                         {"gender", "M"},
                                                         {"birth_date", "2010-01-01"},
                                                         {"class_name", "1AC-1"},
                                                         {"level", "1AC"}});
        // Has no code and a birth date the sheet leaves out, so the import must find this row by
        // name and class and keep the date.
        db().insert(QStringLiteral("ass_student_pool"), {{"name", "Bennis Nadia"},
                                                         {"gender", "F"},
                                                         {"birth_date", "2009-01-01"},
                                                         {"class_name", "1AC-3"},
                                                         {"level", "1AC"}});

        // The true flag stands for a girl. The pool sheet mixes the forms a code can take: blanks
        // and small letters, a clean code, an empty one and the word NULL, which is read as no
        // code.
        const QByteArray workbook = massartest::massarWorkbook(
            {{"TC-1", "TC", {{"J1", "Alaoui", "Sara", true}, {"J2", "Tazi", "Omar"}}},
             {"TC-2", "TC", {{"J5", "Kettani", "Hind", true}, {"J9", "Amrani", "Youssef"}}},
             {"1AC-3",
              "1AC",
              {{" j777 ", "Idrissi", "Nomane"},
               {"J888", "Zaki", "Amine"},
               {"", "Bennis", "Nadia", true},
               {"NULL", "Chami", "Lina", true, QDate(2010, 5, 5)}}},
             {"TC-4", "TC", {{"J3", "Saidi", "Karim"}}}});
        m_sheets = MassarExcelSyncService::parseWorkbook(workbook);
        QCOMPARE(m_sheets.size(), 4);
    }
    void cleanup()
    {
        // The hook goes first because it points to this object, and the profile last because the
        // bus and the repositories were set up on top of it.
        data::DatabaseHelper::instance().setBeforeDestructiveChange(nullptr);
        m_bus.reset();
        m_profile.reset();
    }

    void importsASchool()
    {
        const auto counts = import(request());
        QVERIFY(counts);
        // Three personal classes, one pool sheet and nine pupils: 2 in TC-1, 2 in TC-2, 4 in 1AC-3
        // and 1 in TC-4.
        QCOMPARE(*counts, (MultiClassImportCounts{3, 1, 9}));

        // New classes take the preset of their place among the personal sheets, reused ones
        // counted; the stored class keeps its colour and its slots and comes out of the archive.
        const qint64 tc1 = classId(QStringLiteral("TC-1"));
        const QString first = classes::ClassColorPalette::preset(0).hex;
        // TC-4 is at position 3 in the workbook but third among the personal sheets, after TC-1
        // and TC-2. It takes preset 2 because the pool sheet does not count.
        const QString third = classes::ClassColorPalette::preset(2).hex;
        QCOMPARE(rows("SELECT color, color_hex, level FROM classroom WHERE id = ?", {tc1}),
                 first + u'|' + first + QStringLiteral("|TC"));
        QCOMPARE(rows("SELECT color_hex FROM classroom WHERE name = 'TC-4'"), third);
        // The same id shows that the stored class was reused, so whatever refers to it still
        // holds.
        QCOMPARE(classId(QStringLiteral("TC-2")), m_tc2);
        QCOMPARE(rows("SELECT color, is_archived FROM classroom WHERE id = ?", {m_tc2}),
                 QStringLiteral("#123456|0"));
        QCOMPARE(rows("SELECT day_of_week AS c1, start_time AS c2, end_time AS c3 FROM class_schedule WHERE "
                      "classroom_id = ? "
                      "ORDER BY id",
                      {m_tc2}),
                 QStringLiteral("Mardi|14:00|15:00; Jeudi|09:00|10:00"));
        // The text "08:00 - 09:00" of the request has been split into a start and an end, and the
        // active year written with them.
        QCOMPARE(rows("SELECT day_of_week AS c1, start_time AS c2, end_time AS c3, school_year_id AS c4 FROM "
                      "class_schedule "
                      "WHERE classroom_id = ? ORDER BY id",
                      {tc1}),
                 QStringLiteral("Lundi|08:00|09:00|%1; Mercredi|10:00|11:00|%1").arg(m_year));

        // The class difference ran for each personal sheet: Rim struck off after the archive.
        QCOMPARE(
            rows("SELECT name FROM student WHERE classroom_id = ? ORDER BY CAST(numero AS INTEGER)", {m_tc2}),
            QStringLiteral("Kettani Hind; Amrani Youssef"));
        QCOMPARE(
            rows("SELECT name FROM student WHERE classroom_id = ? ORDER BY CAST(numero AS INTEGER)", {tc1}),
            QStringLiteral("Alaoui Sara; Tazi Omar"));
        // One archive serves the whole import, however many sheets it writes.
        QCOMPARE(m_archives, 1);

        // The pool: codes in capitals, a stored code matched whatever its case and blanks and
        // kept as stored, birth dates kept when the file has none.
        QCOMPARE(rows("SELECT massar_code AS c1, name AS c2, gender AS c3, birth_date AS c4, class_name AS "
                      "c5, level AS c6, "
                      "school_year_id AS c7 "
                      "FROM ass_student_pool ORDER BY id"),
                 QStringLiteral("j888 |Zaki Amine|M|2010-01-01|1AC-3|1AC|%1; "
                                "∅|Bennis Nadia|F|2009-01-01|1AC-3|1AC|%1; "
                                "J777|Idrissi Nomane|M|∅|1AC-3|1AC|%1; "
                                "∅|Chami Lina|F|2010-05-05|1AC-3|1AC|%1")
                     .arg(m_year));
        // One refresh and one notice for the whole workbook, not one for each sheet.
        QCOMPARE(m_bus->revision(), 1);
        QCOMPARE(m_mutations.count, 1);

        // The same workbook again: nothing doubled, nothing struck off.
        const QStringList before = dump();
        QCOMPARE(*import(request()), (MultiClassImportCounts{3, 1, 9}));
        QCOMPARE(dump(), before);
        // Rim was already gone, so the second run had nothing to strike off and made no further
        // archive.
        QCOMPARE(m_archives, 1);
    }

    // A pool sheet longer than the rows written together: a code met again after its row went in
    // updates that row, a row without a code matches the coded row of its name and class, and
    // the pool ends the same whether its codes were read once (a pool smaller than the import)
    // or looked up row by row (a larger one).
    void poolRowsWhateverThePoolSize_data()
    {
        QTest::addColumn<int>("others"); // stored rows of other classes
        QTest::newRow("codes read once") << 0;
        // The 130 rows of the sheet meet 3 stored rows in the first case (two from init() and K20)
        // and 403 in this one, which puts the pool's size on either side of the import's.
        QTest::newRow("codes looked up") << 400;
    }
    void poolRowsWhateverThePoolSize()
    {
        QFETCH(int, others);
        // A single transaction spares a commit for each of the up to 401 inserts.
        db().transaction([&](data::Database &tx) {
            for (int i = 0; i < others; ++i)
                tx.insert(QStringLiteral("ass_student_pool"), {{"massar_code", QStringLiteral("X%1").arg(i)},
                                                               {"name", QStringLiteral("Autre %1").arg(i)},
                                                               {"class_name", "2AC-7"},
                                                               {"level", "2AC"}});
            // K20 as an older release stored it: untrimmed, in lower case.
            tx.insert(
                QStringLiteral("ass_student_pool"),
                {{"massar_code", " k20"}, {"name", "Ancien 20"}, {"class_name", "2AC-7"}, {"level", "2AC"}});
        });
        MassarClassSheet pool;
        pool.className = QStringLiteral("3AC-2");
        pool.level = QStringLiteral("3AC");
        for (int i = 0; i < 130; ++i) {
            StudentListRow row;
            row.numero = QString::number(i + 1);
            row.name = QStringLiteral("Élève %1").arg(i);
            row.massarCode = QStringLiteral("K%1").arg(i);
            row.gender = i % 2 ? QStringLiteral("F") : QStringLiteral("M");
            // One row in three has a birth date, and i % 28 + 1 keeps the day between 1 and 28:
            // row 27 gives 2011-01-28 and row 30 gives 2011-01-03. The mix lets the checks below
            // tell a date that was kept from one that was written.
            if (i % 3 == 0)
                row.birthDate = QStringLiteral("2011-01-%1").arg(i % 28 + 1, 2, 10, QChar(u'0'));
            pool.students.append(row);
        }
        pool.students[60].massarCode.reset(); // Élève 60 has no code: a row of his own
        pool.students[61].massarCode.reset(); // nor the second Élève 5, who is the first one
        pool.students[61].name = QStringLiteral("Élève 5");
        pool.students[61].gender = QStringLiteral("F");
        pool.students[61].birthDate = QStringLiteral("2011-09-09");
        pool.students[100].massarCode = QStringLiteral(" k10 "); // K10 again, renamed, once written
        pool.students[100].name = QStringLiteral("Élève 10 bis");
        pool.students[120].massarCode = QStringLiteral("k125"); // again five rows on, still waiting
        // No personalClassIndexes are set, so the sheet goes to the pool and no class is made.
        MultiClassImportRequest r;
        r.sheets = {pool};
        r.schoolYearId = m_year;
        // The count is of rows read, 130, and takes no account of rows that turn out to be the
        // same pupil.
        QCOMPARE(*import(r), (MultiClassImportCounts{0, 1, 130}));

        const QString mine = QStringLiteral("class_name = '3AC-2'");
        // 130 rows less three that fall on another: row 61 on K5, row 100 on K10, and rows 120 and
        // 125 on one K125. K20 counts here because its stored row has moved to this class.
        QCOMPARE(db().scalar(QStringLiteral("SELECT COUNT(*) FROM ass_student_pool WHERE ") + mine).toInt(),
                 127);
        // K5 gets the gender and date of the row without a code. K10 has no date, as neither row
        // 10 nor row 100 gives one. K125 takes its name and gender from row 125 and keeps the
        // 2011-01-09 that row 120 brought (120 % 28 + 1 = 9).
        QCOMPARE(rows(QStringLiteral("SELECT massar_code AS c1, name AS c2, gender AS c3, birth_date AS c4 "
                                     "FROM ass_student_pool WHERE massar_code IN ('K5', 'K10', 'K125') "
                                     "ORDER BY id")),
                 QStringLiteral("K5|Élève 5|F|2011-09-09; K10|Élève 10 bis|M|∅; "
                                "K125|Élève 125|F|2011-01-09"));
        // Élève 60 alone is left without a code; the second Élève 5 has joined K5 instead of
        // making a row.
        QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) AS c1 FROM ass_student_pool WHERE massar_code IS NULL "
                                     "AND ") +
                      mine),
                 QStringLiteral("1"));
        // Rows go in in the order the sheet names them.
        QCOMPARE(rows(QStringLiteral("SELECT name AS c1 FROM ass_student_pool WHERE ") + mine +
                      QStringLiteral(" ORDER BY id LIMIT 3 OFFSET 58")),
                 QStringLiteral("Élève 58; Élève 59; Élève 60"));
        // The name is the sheet's, while the code stays as it was stored, blank and small letter
        // included.
        QCOMPARE(rows(QStringLiteral("SELECT massar_code AS c1, name AS c2 FROM ass_student_pool WHERE "
                                     "UPPER(TRIM(massar_code)) = 'K20'")),
                 QStringLiteral(" k20|Élève 20"));
        // The three rows stored beforehand remain, and the sheet adds 126: its 127 pupils less
        // K20, who already had a row.
        QCOMPARE(db().scalar("SELECT COUNT(*) FROM ass_student_pool").toInt(), others + 3 + 126);
    }

    // A refused insert in the second personal sheet leaves every sheet as it was; the dialog's
    // notifier keeps its choices and tells the failure.
    void rollsBackWhole()
    {
        // Youssef is on the TC-2 sheet, so TC-1 comes before him in the import. A rollback limited
        // to one sheet would leave TC-1 behind and show up in the dump.
        db().execute("CREATE TRIGGER refuse BEFORE INSERT ON student WHEN NEW.name = 'Amrani Youssef' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        const QStringList before = dump();
        auto n = notifier();
        // TC-4 has to leave the defaults it shares with TC-1; otherwise the slot check would
        // refuse the import before it reached the trigger.
        n->setSlot(3, 0, QStringLiteral("Samedi"), QStringLiteral("08:00 - 09:00"));
        n->setSlot(3, 1, QStringLiteral("Samedi"), QStringLiteral("09:00 - 10:00"));
        n->setStep(2);
        QVERIFY(!n->state().slotConflict);
        QVERIFY(await(n->startImport()));
        QCOMPARE(dump(), before);
        QVERIFY(n->state().error);
        QVERIFY(n->state().error->startsWith(QStringLiteral("Erreur lors de l'importation : ")));
        QVERIFY(!n->state().importing);
        // The step and the slots survive the failure, so the user can try again without entering
        // them a second time.
        QCOMPARE(n->state().step, 2);
        QCOMPARE(n->shownSlot(3, 1), kSaturday9);
        QVERIFY(!n->state().importedText);
        // Neither the bus nor the mutation port may hear of an import that left no trace.
        QCOMPARE(m_bus->revision(), 0);
        QCOMPARE(m_mutations.count, 0);
    }

    // Hind leaves TC-2 for TC-4: whichever sheet comes first, she is moved with her medical
    // record, shown as transferred, and only Rim (on no sheet) is struck off.
    // Each ticked class comes out numbered 1 to n in its list's order, whether its numbers were
    // all written by its rows or some pupils were left for a later sheet or listed twice.
    void numbersEachClassInItsListsOrder_data()
    {
        QTest::addColumn<QList<massartest::ListedClass>>("classes");
        QTest::addColumn<QStringList>("numbers");
        // Hind and Rim are stored in TC-2 as numbers 2 and 1; Karim and Youssef are not stored
        // anywhere. TC-4 does not exist before the import.
        const massartest::ListedStudent hind{"J5", "Kettani", "Hind", true};
        const massartest::ListedStudent rim{"", "Fassi", "Rim", true};
        const massartest::ListedStudent karim{"J3", "Saidi", "Karim"};
        const massartest::ListedStudent youssef{"J9", "Amrani", "Youssef"};
        // The sheet turns the stored order round: Hind goes from 2 to 1 and Rim from 1 to 2.
        QTest::newRow("stored list in a new order, new class")
            << QList<massartest::ListedClass>{{"TC-2", "TC", {hind, rim}}, {"TC-4", "TC", {karim, youssef}}}
            << QStringList{"1 Kettani Hind, 2 Fassi Rim", "1 Saidi Karim, 2 Amrani Youssef"};
        // Hind is still in TC-2 when its sheet is read, and leaves with the next one. Her old
        // number must not leave a gap or a double between Rim and Youssef.
        QTest::newRow("a pupil left for a later sheet")
            << QList<massartest::ListedClass>{{"TC-2", "TC", {rim, youssef}}, {"TC-4", "TC", {hind, karim}}}
            << QStringList{"1 Fassi Rim, 2 Amrani Youssef", "1 Kettani Hind, 2 Saidi Karim"};
        // The last place counts: Hind is at 1 and 3 and Rim at 2, which closes up to Rim 1 and
        // Hind 2.
        QTest::newRow("a pupil listed twice")
            << QList<massartest::ListedClass>{{"TC-2", "TC", {hind, rim, hind}}, {"TC-4", "TC", {karim}}}
            << QStringList{"1 Fassi Rim, 2 Kettani Hind", "1 Saidi Karim"};
        // Both stored pupils go, and the newcomer starts from 1, not after the numbers they had.
        QTest::newRow("stored pupils struck off")
            << QList<massartest::ListedClass>{{"TC-2", "TC", {youssef}}, {"TC-4", "TC", {karim}}}
            << QStringList{"1 Amrani Youssef", "1 Saidi Karim"};
    }
    void numbersEachClassInItsListsOrder()
    {
        QFETCH(QList<massartest::ListedClass>, classes);
        QFETCH(QStringList, numbers);
        // The request gives no slots, as the numbers do not depend on them.
        MultiClassImportRequest r;
        r.sheets = MassarExcelSyncService::parseWorkbook(massartest::massarWorkbook(classes));
        QCOMPARE(r.sheets.size(), classes.size());
        r.personalClassIndexes = {0, 1};
        r.schoolYearId = m_year;
        QVERIFY(import(r));
        QStringList got;
        for (const char *name : {"TC-2", "TC-4"}) {
            QStringList lines;
            for (const data::Row &row :
                 db().query(QStringLiteral("SELECT numero, name FROM student WHERE classroom_id = ? ORDER BY "
                                           "CAST(numero AS INTEGER), id"),
                            {classId(QString::fromLatin1(name))}))
                lines << row.value("numero").toString() + u' ' + row.value("name").toString();
            got << lines.join(QStringLiteral(", "));
        }
        QCOMPARE(got, numbers);
    }

    void movesAPupilWhateverTheSheetOrder_data()
    {
        QTest::addColumn<bool>("oldClassFirst");
        QTest::newRow("old class's sheet first") << true;
        QTest::newRow("new class's sheet first") << false;
    }
    void movesAPupilWhateverTheSheetOrder()
    {
        QFETCH(bool, oldClassFirst);
        const qint64 hind = db().scalar("SELECT id FROM student WHERE massar_code = 'J5'").toLongLong();
        // The record hangs on the pupil's id. It shows whether she was moved or deleted and made
        // again.
        db().insert(QStringLiteral("student_medical_record"), {{"student_id", hind}, {"fc_repos", 72}});
        const massartest::ListedClass tc2{"TC-2", "TC", {{"J9", "Amrani", "Youssef"}}};
        const massartest::ListedClass tc4{
            "TC-4", "TC", {{"J3", "Saidi", "Karim"}, {"J5", "Kettani", "Hind", true}}};
        MultiClassImportRequest r;
        r.sheets = MassarExcelSyncService::parseWorkbook(
            massartest::massarWorkbook(oldClassFirst ? QList{tc2, tc4} : QList{tc4, tc2}));
        QCOMPARE(r.sheets.size(), 2);
        r.personalClassIndexes = {0, 1};
        r.schoolYearId = m_year;

        // The trial runs on the same request before the import, so what it announces can be held
        // against what the import then does.
        auto trial = MassarExcelSyncService(services()).previewMultiClass(r);
        QVERIFY(await(trial));
        QStringList lines;
        for (const ClassImportChange &change : trial.result().classes)
            lines << MultiClassImportNotifier::changeLine(change);
        // The changes may come in sheet order, which differs between the two data rows; sorted,
        // one expected list fits both.
        lines.sort();
        // Hind counts once, as transferred to TC-4, and not among those struck off from TC-2. The
        // one struck off there is Rim and the new one Youssef.
        QCOMPARE(lines,
                 (QStringList{QStringLiteral("TC-2 : 0 maintenus, 0 transférés, 1 nouveaux, 1 radiés"),
                              QStringLiteral("TC-4 : 0 maintenus, 1 transférés, 1 nouveaux, 0 radiés")}));

        QVERIFY(import(r));
        const qint64 tc4Id = classId(QStringLiteral("TC-4"));
        // The id read before the import must come back in TC-4: the pupil's row has changed class
        // and was not written anew.
        QCOMPARE(rows("SELECT id AS c1, name AS c2, numero AS c3 FROM student WHERE classroom_id = ? "
                      "ORDER BY CAST(numero AS INTEGER)",
                      {tc4Id}),
                 QStringLiteral("%1|Saidi Karim|1; %2|Kettani Hind|2")
                     .arg(db().scalar("SELECT id FROM student WHERE massar_code = 'J3'").toLongLong())
                     .arg(hind));
        QCOMPARE(rows("SELECT fc_repos FROM student_medical_record WHERE student_id = ?", {hind}),
                 QStringLiteral("72"));
        QCOMPARE(rows("SELECT name FROM student WHERE classroom_id = ?", {m_tc2}),
                 QStringLiteral("Amrani Youssef"));
        // Searched in the whole table, to show that Rim was removed and not put in another class.
        QCOMPARE(rows("SELECT COUNT(*) FROM student WHERE name = 'Fassi Rim'"), QStringLiteral("0"));
        QCOMPARE(m_archives, 1);
    }

    // Before anything is written: each stored class's kept, transferred, new and struck-off counts.
    void previewsBeforeWriting()
    {
        const QStringList before = dump();
        auto n = notifier();
        auto future = n->previewExistingClasses();
        QVERIFY(await(future));
        const QList<ClassImportChange> changes = future.result();
        // TC-1 and TC-4 are personal too but not stored yet, so TC-2 is the one class reported:
        // Hind is kept, Youssef is new and Rim is struck off.
        QCOMPARE(changes.size(), 1);
        QCOMPARE(MultiClassImportNotifier::changeLine(changes.first()),
                 QStringLiteral("TC-2 : 1 maintenus, 0 transférés, 1 nouveaux, 1 radiés"));
        QCOMPARE(dump(), before);
        // A preview must not set off the archive, although it counts a pupil to be struck off.
        QCOMPARE(m_archives, 0);
        QCOMPARE(m_bus->revision(), 0);
    }

    // A stored class starts from its own slots and keeps them unless they are changed.
    void startsFromStoredSlots()
    {
        auto n = notifier();
        QCOMPARE(n->state().existingClasses, (QMap<int, qint64>{{1, m_tc2}}));
        QCOMPARE(n->shownSlot(1, 0),
                 (WeeklySlotChoice{QStringLiteral("Mardi"), QStringLiteral("14:00 - 15:00")}));
        QCOMPARE(n->shownSlot(1, 1),
                 (WeeklySlotChoice{QStringLiteral("Jeudi"), QStringLiteral("09:00 - 10:00")}));
        // An untouched stored class is left out of the request, which tells the import to leave
        // its slots alone. A new class is always sent, with its defaults if need be.
        QVERIFY(!n->request().slotsByClass.contains(1));
        QCOMPARE(n->request().slotsByClass.value(0), (QList<WeeklySlotChoice>{kMonday, kWednesday}));
        n->setSlot(1, 1, QStringLiteral("Samedi"), QStringLiteral("11:00 - 12:00"));
        // After one edit both slots are sent, the unchanged Tuesday one included, because the
        // request replaces the slots of a class as a whole.
        QCOMPARE(n->request().slotsByClass.value(1),
                 (QList<WeeklySlotChoice>{{QStringLiteral("Mardi"), QStringLiteral("14:00 - 15:00")},
                                          {QStringLiteral("Samedi"), QStringLiteral("11:00 - 12:00")}}));
    }

    // TC-1, TC-2 and TC-4 ticked; TC-1 and TC-4 start from the same defaults.
    void checksTheSlots_data()
    {
        // Position and séance count from 0, while the messages shown to the user count the séances
        // from 1.
        QTest::addColumn<QList<QVariantList>>("edits"); // position, séance, day, slot
        QTest::addColumn<QString>("conflict");          // a part of the message; empty: none
        QTest::newRow("the untouched defaults clash")
            << QList<QVariantList>{}
            << QStringLiteral(
                   "⚠️ Conflit d'horaire : Le créneau [Lundi 08:00-09:00] chevauche la séance de TC-4");
        // Slots that only touch do not clash: the first ends at 09:00, when the second begins.
        QTest::newRow("edited apart")
            << QList<QVariantList>{{3, 0, "Samedi", "08:00 - 09:00"}, {3, 1, "Samedi", "09:00 - 10:00"}}
            << QString();
        QTest::newRow("a class outside the workbook")
            << QList<QVariantList>{{3, 0, "Samedi", "08:00 - 09:00"},
                                   {3, 1, "Samedi", "09:00 - 10:00"},
                                   {0, 0, "Vendredi", "08:00 - 09:00"}}
            << QStringLiteral("chevauche la séance de TC-9 (08:00-09:00)");
        QTest::newRow("a stored class keeping its slots")
            << QList<QVariantList>{{3, 0, "Mardi", "14:00 - 15:00"}, {3, 1, "Samedi", "09:00 - 10:00"}}
            << QStringLiteral("chevauche la séance de TC-2 (14:00-15:00)");
        // Moving TC-2's first slot to Saturday frees Tuesday 14:00 for TC-4. The check must use
        // the edited slots of TC-2 and not those still in the database.
        QTest::newRow("a stored class's replaced slots no longer count")
            << QList<QVariantList>{{3, 0, "Mardi", "14:00 - 15:00"},
                                   {3, 1, "Samedi", "09:00 - 10:00"},
                                   {1, 0, "Samedi", "10:00 - 11:00"}}
            << QString();
        QTest::newRow("a class's own two séances")
            << QList<QVariantList>{{3, 0, "Samedi", "08:00 - 09:00"}, {3, 1, "Samedi", "08:00 - 09:00"}}
            << QStringLiteral("⚠️ Conflit interne : La séance 1 (08:00-09:00) chevauche la séance 2");
    }
    void checksTheSlots()
    {
        QFETCH(QList<QVariantList>, edits);
        QFETCH(QString, conflict);
        auto n = notifier();
        // The edits are made one by one and may clash on the way; the conflict is read after the
        // last of them.
        for (const QVariantList &e : edits)
            n->setSlot(e[0].toInt(), e[1].toInt(), e[2].toString(), e[3].toString());
        const std::optional<QString> found = n->state().slotConflict;
        if (conflict.isEmpty()) {
            QVERIFY2(!found, qPrintable(found.value_or(QString())));
            return;
        }
        QVERIFY(found);
        QVERIFY2(found->contains(conflict), qPrintable(*found));
        // Refused: nothing starts while the slots clash.
        const QStringList before = dump();
        // The future still finishes when the import is refused, so the wait ends; the state and
        // the dump show that nothing was done.
        QVERIFY(await(n->startImport()));
        QVERIFY(!n->state().importing && !n->state().importedText);
        QCOMPARE(dump(), before);
    }

    // The classes list's action: nothing for a cancelled dialog, a message for an unreadable
    // file or one without a class sheet, else the dialog on the active school year.
    void picksAWorkbook_data()
    {
        // 0 cancelled, 1 empty, 2 not a workbook, 3 the workbook, 4 a legacy .xls, 5 no class list
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << 0 << QString();
        QTest::newRow("empty file") << 1 << QStringLiteral("Impossible de lire le fichier sélectionné.");
        QTest::newRow("not a workbook: the reader's reason")
            << 2
            << QStringLiteral(
                   "❌ Ce fichier n'est pas un classeur Excel lisible. Enregistrez-le au format .xlsx "
                   "ou .csv, puis choisissez-le à nouveau.");
        QTest::newRow("a legacy .xls: the reader's reason")
            << 4
            << QStringLiteral(
                   "❌ Format .xls non pris en charge : enregistrez le fichier au format .xlsx (Excel "
                   "2007 ou plus récent), puis choisissez-le à nouveau.");
        QTest::newRow("a workbook without a class list")
            << 5 << QStringLiteral("Aucune classe ou feuille valide détectée dans le fichier Excel.");
        QTest::newRow("a school workbook") << 3 << QString();
    }
    void picksAWorkbook()
    {
        QFETCH(int, answer);
        QFETCH(QString, message);
        QWidget screen;
        screen.resize(1000, 800);
        screen.show();
        QueuedFiles files;
        // Answer 0 leaves the queue empty, which the picker reports as a cancelled dialog.
        if (answer > 0) {
            platform::PickedFile f;
            // The name ends in .xlsx in all cases, the legacy .xls included, so the messages have
            // to come from the content and not from the extension.
            f.name = QStringLiteral("etablissement.xlsx");
            f.content =
                answer == 2   ? QByteArrayLiteral("pas un classeur")
                : answer == 3 ? massartest::massarWorkbook({{"TC-1", "TC", {{"J1", "Alaoui", "Sara", true}}},
                                                            {"TC-5", "TC", {{"J2", "Tazi", "Omar"}}}})
                : answer == 4 ? QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(512, '\0')
                : answer == 5 ? testkit::makeXlsx({{QStringLiteral("Feuil1"), {{QStringLiteral("Bonjour")}}}})
                              : QByteArray();
            files.answer = f;
        }
        MultiClassPickOptions options;
        options.files = &files;
        options.services = services();
        pickMultiClassMassarWorkbook(
            &screen, [] {}, options);
        if (answer == 3) {
            // The dialog is not expected to be there as soon as the call returns; QTRY_VERIFY runs
            // the event loop until it appears.
            QTRY_VERIFY(screen.findChild<MultiClassImportDialog *>());
            auto *dialog = screen.findChild<MultiClassImportDialog *>();
            QCOMPARE(dialog->notifier()->sheets().size(), 2);
            // The caller gave no year: the dialog has found the active one by itself.
            QCOMPARE(dialog->notifier()->schoolYearId(), m_year);
            QCOMPARE(dialog->notifier()->detectedText(), QStringLiteral("2 classes détectées"));
            dialog->reject();
            return;
        }
        if (message.isEmpty()) {
            // Absence cannot be polled for, so the event loop gets 100 ms in which a dialog or a
            // message could still turn up.
            QTest::qWait(100);
            QVERIFY(!screen.findChild<MultiClassImportDialog *>());
            QVERIFY(!app::SnackBar::current(&screen));
            return;
        }
        QTRY_VERIFY(app::SnackBar::current(&screen));
        QCOMPARE(app::SnackBar::current(&screen)->text(), message);
        QVERIFY(!screen.findChild<MultiClassImportDialog *>());
    }

    // The dialog is wide from a 700-wide window on: at most 800 wide, 85 % of the window's height,
    // the long notice and larger texts on both steps; narrower, the whole width, 94 % and the
    // short notice. Crossing 700 lays it out again with the ticks kept.
    void wideAndNarrowLayouts_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<QSize>("size");
        // The windows are 800 high: 94 % gives 752 for the narrow layout and 85 % gives 680 for
        // the wide one.
        QTest::newRow("699 narrow") << 699 << false << QSize(699, 752);
        QTest::newRow("700 wide") << 700 << true << QSize(700, 680);
        QTest::newRow("1200 wide, capped") << 1200 << true << QSize(800, 680);
    }
    void wideAndNarrowLayouts()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(QSize, size);
        const QString longNotice = QStringLiteral(
            "Cochez uniquement les classes que vous enseignez personnellement cette année scolaire.\nLes "
            "élèves des autres classes non cochées seront automatiquement enregistrés dans le vivier ASS.");
        const QString shortNotice =
            QStringLiteral("Cochez vos classes enseignées. Les autres élèves seront enregistrés en ASS.");
        // Each text of both steps, with its font's pixel size.
        const auto texts = [](MultiClassImportDialog &dialog) {
            QMap<QString, int> sizes;
            for (QLabel *label : dialog.findChildren<QLabel *>()) {
                // A drop-down's name for screen readers is no text of the dialog.
                if (label->text().isEmpty() || label->buddy())
                    continue;
                // Fonts from a style sheet take effect when a widget is polished, which may not
                // have happened yet for labels of a step that has not been shown.
                label->ensurePolished();
                sizes.insert(label->text(), QFontInfo(label->font()).pixelSize());
            }
            return sizes;
        };
        // Gives 2 for the long notice, 1 for the short one and 0 when neither is there, so a
        // missing notice fails the check as well.
        const auto shownNotice = [&](MultiClassImportDialog &dialog) {
            const QMap<QString, int> shown = texts(dialog);
            return shown.contains(longNotice) ? 2 : (shown.contains(shortNotice) ? 1 : 0);
        };
        // Builds a dialog in a window of width w, goes on to the second step and returns its size
        // and notice, with the text sizes through the pointer. The window and the dialog are gone
        // when it returns, so the two layouts do not meet.
        const auto layoutAt = [&](int w, QMap<QString, int> *sizes) {
            QWidget screen;
            screen.resize(w, 800);
            screen.show();
            MultiClassImportDialog dialog(m_sheets, m_year, {}, services(), &screen);
            dialog.show();
            [&] { QVERIFY(await(dialog.notifier()->load())); }();
            dialog.nextButton()->click();
            *sizes = texts(dialog);
            return std::pair(dialog.size(), shownNotice(dialog));
        };
        QMap<QString, int> sizes, narrow;
        const auto [shown, notice] = layoutAt(width, &sizes);
        QCOMPARE(shown, size);
        QCOMPARE(notice, wide ? 2 : 1);
        // Every text common to both widths is larger on the wide dialog.
        layoutAt(wide ? 600 : 1000, &narrow);
        if (!wide)
            std::swap(sizes, narrow); // sizes: the wide dialog's
        QStringList notLarger;
        // Texts found in one layout alone, such as the two notices, are left out, since there is
        // nothing to compare them with.
        for (auto it = narrow.cbegin(); it != narrow.cend(); ++it) {
            if (sizes.contains(it.key()) && sizes.value(it.key()) <= it.value())
                notLarger << it.key();
        }
        // Guards the next check, which an almost empty map would pass without having compared
        // anything.
        QVERIFY2(sizes.size() > 20, qPrintable(QString::number(sizes.size())));
        QVERIFY2(notLarger.isEmpty(), qPrintable(notLarger.join(u" | ")));

        // The window crossing 700 switches the layout; the ticks stay.
        QWidget screen;
        screen.resize(width, 800);
        screen.show();
        MultiClassImportDialog dialog(m_sheets, m_year, {}, services(), &screen);
        dialog.show();
        QVERIFY(await(dialog.notifier()->load()));
        // Unticks 1AC-3, a choice that differs from the starting state and so shows whether the
        // ticks survive the change of layout.
        dialog.classBoxes().at(2)->click();
        screen.resize(wide ? 650 : 1000, 800);
        // The switch follows from resize events, so the notice is polled for. The boxes are asked
        // for again afterwards, as those of the former layout may no longer exist.
        QTRY_COMPARE(shownNotice(dialog), wide ? 1 : 2);
        // Narrow, the dialog fills the 650 of the window; wide, it stops at 800 in a window of
        // 1000.
        QCOMPARE(dialog.width(), wide ? 650 : 800);
        QCOMPARE(dialog.classBoxes().size(), 4);
        QVERIFY(!dialog.classBoxes().at(2)->isChecked());
        QVERIFY(dialog.classBoxes().at(1)->isChecked());
        screen.resize(width, 800);
        QTRY_COMPARE(shownNotice(dialog), wide ? 2 : 1);
        QCOMPARE(dialog.size(), size);
    }

    // A screen reader hears each drop-down of the slots by its class and séance: on Linux a combo
    // box is read by its value and named only by a label tied to it.
    void slotBoxesAreNamed()
    {
        QWidget screen;
        screen.resize(1000, 800);
        screen.show();
        MultiClassImportDialog dialog(m_sheets, m_year, {}, services(), &screen);
        dialog.show();
        QVERIFY(await(dialog.notifier()->load()));
        // TC-2 is unticked here and 1AC-3 stays ticked, which leaves three personal classes with
        // two séances of two drop-downs each: 12 names.
        dialog.classBoxes().at(1)->click();
        dialog.nextButton()->click();
        QStringList expected;
        for (int p : dialog.notifier()->state().personalClassIndexes) {
            for (const QString &seance : {QStringLiteral("Séance 1"), QStringLiteral("Séance 2")}) {
                for (const QString &what : {QStringLiteral("jour"), QStringLiteral("horaire")})
                    expected << m_sheets.at(p).className + QStringLiteral(", ") + seance +
                                    QStringLiteral(", ") + what;
            }
        }
        QStringList names;
        for (QComboBox *box : dialog.slotBoxes()) {
            // Asks for the label tied to the box through the accessibility relation. A box without
            // one gives "-", so the comparison points to it instead of failing on an empty list.
            const auto labels = QAccessible::queryAccessibleInterface(box)->relations(QAccessible::Label);
            names << (labels.isEmpty() ? QStringLiteral("-") : labels.first().first->text(QAccessible::Name));
        }
        QCOMPARE(expected.size(), 12);
        QCOMPARE(names, expected);
    }

    // The dialog: the clash disables "Lancer l'importation" with its message; changing the
    // drop-downs clears it; the import then confirms the stored class's changes and runs.
    void dialogImportsOnceTheSlotsAgree()
    {
        QWidget screen;
        screen.resize(1000, 800);
        screen.show();
        int reloads = 0;
        auto *dialog = new MultiClassImportDialog(
            m_sheets, m_year, [&] { ++reloads; }, services(), &screen);
        // The dialog deletes itself once closed, so it is made with new, and the QPointer turns
        // null when it goes.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        QPointer<MultiClassImportDialog> guard(dialog);
        dialog->show();
        QVERIFY(await(dialog->notifier()->load()));
        QCOMPARE(dialog->classBoxes().size(), 4);
        dialog->classBoxes().at(2)->click();
        // This button counts the three ticked classes, while the import button below counts all
        // four sheets, the pool one included.
        QCOMPARE(dialog->nextButton()->text(), QStringLiteral("Suivant (3)"));
        dialog->nextButton()->click();
        QCOMPARE(dialog->importButton()->text(), QStringLiteral("Lancer l'importation (4 classes)"));
        QVERIFY(!dialog->importButton()->isEnabled());
        QVERIFY(dialog->conflictLabel()->text().contains(QStringLiteral("Conflit d'horaire")));
        // Four boxes for each class put TC-1 at 0 to 3, TC-2 at 4 to 7 and TC-4 at 8 to 11.
        const QList<QComboBox *> boxes = dialog->slotBoxes(); // TC-1, TC-2, TC-4: day, slot, day, slot
        QCOMPARE(boxes.size(), 12);
        QCOMPARE(boxes.at(4)->currentText(), QStringLiteral("Mardi"));
        QCOMPARE(boxes.at(5)->currentText(), QStringLiteral("14:00 - 15:00"));
        // Box 9 already shows 08:00 - 09:00 and is left alone. With both days on Saturday and box
        // 11 at 09:00, TC-4 is clear of TC-1 and of itself.
        boxes.at(8)->setCurrentText(QStringLiteral("Samedi"));
        boxes.at(10)->setCurrentText(QStringLiteral("Samedi"));
        boxes.at(11)->setCurrentText(QStringLiteral("09:00 - 10:00"));
        QVERIFY2(dialog->importButton()->isEnabled(), qPrintable(dialog->conflictLabel()->text()));

        QString asked;
        // Set up before the click below, because a modal confirmation can keep that click from
        // returning until it is answered. The texts are collected before confirming, while the
        // labels still exist.
        testkit::whenReady(
            this,
            [] { return qobject_cast<app::ConfirmDialog *>(QApplication::activeModalWidget()) != nullptr; },
            [&asked] {
                auto *confirm = qobject_cast<app::ConfirmDialog *>(QApplication::activeModalWidget());
                for (const QLabel *label : confirm->findChildren<QLabel *>())
                    asked += label->text() + u'\n';
                confirm->confirmButton()->click();
            });
        dialog->importButton()->click();
        // The pointer is tested first, since the dialog may be deleted between two polls. The time
        // limit covers the whole import, which runs after the confirmation.
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull() || !guard->isVisible(), 20000);
        // The caller's reload runs once for the import, not once for each class.
        QCOMPARE(reloads, 1);
        // Rim is on no sheet: the teacher is told what striking off costs.
        QVERIFY2(asked.contains(QStringLiteral("TC-2 : 1 maintenus, 0 transférés, 1 nouveaux, 1 radiés")),
                 qPrintable(asked));
        QVERIFY2(
            asked.contains(QStringLiteral(
                "Les élèves radiés seront supprimés avec leurs appels, notes, tests et carnet médical.")),
            qPrintable(asked));
        // Both slots chosen in the drop-downs reached the database, in the order of the séances.
        QCOMPARE(rows("SELECT start_time FROM class_schedule WHERE classroom_id = ? ORDER BY id",
                      {classId(QStringLiteral("TC-4"))}),
                 QStringLiteral("08:00; 09:00"));
    }
};

// The class has Q_OBJECT and is defined in a .cpp file, so its generated .moc has to be included
// at the end, once the class is complete.
ZOZ_TEST_CLASS(TestMultiClassImport)
#include "tst_MultiClassImport.moc"

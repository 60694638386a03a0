/*
 * Checks how the catalogue of physical tests, the students' results and body measurements, and a
 * class's choice of tests are stored. Each slot starts from f.setUp() and adds the classes and
 * students it needs. The catalogue is written by reading it or by seedPhysicalTests(), which the
 * tests that save results call first. Single saves take their day from the clock, which is
 * therefore fixed, while saveDayOn() is handed its day. Expected rows are often read with plain
 * SQL, so that a fault in the repository's own reading cannot hide one in its writing.
 */
#include "RepoFixture.h"

#include "data/repositories/PhysicalTestRepository.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;

class TestPhysicalTestRepository : public QObject
{
    Q_OBJECT

    RepoFixture f;
    std::shared_ptr<PhysicalTestRepository> repo() { return f.hub().physicalTestRepository(); }

private Q_SLOTS:
    void init() { f.setUp(); }
    void cleanup() { f.tearDown(); }

    // A read first puts the built-in tests back to their own values, matched by code, then lists
    // the table. Edits to a built-in row are lost, but its id and rows with other codes stay.
    void catalogueIsWrittenAgainAtEveryRead()
    {
        QCOMPARE(repo()->getPhysicalTests().size(), 63);
        // Kept to show later that the row is updated in place, not deleted and inserted again
        // under a new id.
        const qint64 id = repo()->getPhysicalTestByCode(QStringLiteral("PWR_MB_THROW"))->id;
        f.db().execute(QStringLiteral(
            "UPDATE physical_tests SET th1 = 1, unit = 'kg' WHERE test_code = 'PWR_MB_THROW'"));
        f.db().execute(QStringLiteral("INSERT INTO physical_tests (test_code, test_name, quality, unit) "
                                      "VALUES ('MY_TEST', 'Le mien', 'Force', 'reps')"));
        // 63 built-in tests plus MY_TEST, which the rewrite leaves alone.
        const QList<PhysicalTest> all = repo()->getPhysicalTests();
        QCOMPARE(all.size(), 64);
        QCOMPARE(all.first().quality, QStringLiteral("Agilité"));
        const PhysicalTest mb = *repo()->getPhysicalTestByCode(QStringLiteral("PWR_MB_THROW"));
        QCOMPARE(mb.id, id);
        QCOMPARE(mb.unit, QStringLiteral("cm"));
        // th1 is back at 400 after being set to 1, just as the unit is back from kg to cm.
        QCOMPARE((QList<double>{mb.th1, mb.th2, mb.th3, mb.th4}), (QList<double>{400, 600, 800, 801}));
        const PhysicalTest ruffier = *repo()->getPhysicalTestByCode(QStringLiteral("END_RUFFIER"));
        QCOMPARE(ruffier.direction, QStringLiteral("lower"));
        QCOMPARE(ruffier.th3, 5.0);
        // The standing long jump's unit agrees with its thresholds and description (metres).
        const PhysicalTest slj = *repo()->getPhysicalTestByCode(QStringLiteral("PWR_SLJ"));
        QCOMPARE(slj.unit, QStringLiteral("m"));
        QCOMPARE(slj.th2, 1.8);
        QVERIFY(slj.description.contains(QStringLiteral("(m)")));
        QCOMPARE(repo()->getPhysicalTestByCode(QStringLiteral("NOPE")), std::nullopt);
    }

    void resultsAndMeasurements()
    {
        // The saves below take no date, so the expected measured_date depends on this fixed clock.
        zoz::platform::Clock::setFixed(QDateTime(QDate(2025, 3, 10), QTime(9, 0)));
        repo()->seedPhysicalTests();
        const qint64 student = f.addStudent(f.addClass(QStringLiteral("TC1")), QStringLiteral("Ali"));
        QVERIFY(repo()->upsertStudentTestResult(2, 1, student, QStringLiteral("SPD_SPRINT_30"), 5.5));
        // Same student, test and day as the call before, so it updates that row instead of adding
        // one: a single result remains, now with session 3.
        QVERIFY(repo()->upsertStudentTestResult(3, 3, student, QStringLiteral("SPD_SPRINT_30"), 5.1));
        const QList<QVariantMap> results = repo()->getStudentTestResults(student);
        QCOMPARE(results.size(), 1);
        QCOMPARE(results[0].value(QStringLiteral("session_id")).toInt(), 3);
        QCOMPARE(results[0].value(QStringLiteral("measured_date")).toString(), QStringLiteral("2025-03-10"));
        QCOMPARE(results[0].value(QStringLiteral("unit")).toString(), QStringLiteral("s"));

        QCOMPARE(repo()->getLatestAnthropometry(student), std::nullopt);
        // The order is body mass index, label, height in cm, student id, weight in kg: 65 / 1.70²
        // is about 22.5. The id sits between two numbers, so a mix-up would compile.
        QVERIFY(repo()->saveAnthropometry(22.5, QStringLiteral("Poids normal"), 170, student, 65));
        QVERIFY(repo()->saveAnthropometry(23.0, QStringLiteral("Poids normal"), 171, student, 67.2));
        // The second save on the same day replaces the first.
        QCOMPARE(f.rows(QStringLiteral("student_anthropometry")), 1);
        QCOMPARE(repo()->getLatestAnthropometry(student)->value(QStringLiteral("weight_kg")).toDouble(),
                 67.2);
        // Saving a measurement also copies the height to the student's own row.
        QCOMPARE(
            f.db().scalar(QStringLiteral("SELECT height_cm FROM student WHERE id = ?"), {student}).toDouble(),
            171.0);
    }

    // A whole day saved in one call must leave the rows that separate calls in the same order
    // would, so a later entry has to see what an earlier one in the same list wrote.
    void dayRowsWrittenAsOneCallAfterAnother()
    {
        repo()->seedPhysicalTests();
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        const qint64 a = f.addStudent(cls, QStringLiteral("Ali"));
        const qint64 b = f.addStudent(cls, QStringLiteral("Badr"));
        const QString sprint = QStringLiteral("SPD_SPRINT_30");
        const QString jump = QStringLiteral("PWR_VJ");
        // Inserts directly, which allows a NULL session and any day. performance_level is not
        // given and reads as 1 in the checks below.
        const auto addResult = [&](qint64 student, const QVariant &session, const QString &code, double value,
                                   const char *day) {
            return f.db().insert(QStringLiteral("student_test_results"),
                                 {{QStringLiteral("student_id"), student},
                                  {QStringLiteral("session_id"), session},
                                  {QStringLiteral("test_code"), code},
                                  {QStringLiteral("result_value"), value},
                                  {QStringLiteral("measured_date"), QString::fromLatin1(day)}});
        };
        const qint64 earlier = addResult(a, 5, sprint, 6.0, "2025-03-09");
        // Two jump rows for the same student and day: only the one with the higher id may be
        // updated.
        const qint64 older = addResult(a, 6, jump, 30, "2025-03-10");
        const qint64 newest = addResult(a, QVariant(), jump, 31, "2025-03-10");
        const auto addMeasure = [&](qint64 student, double height, const char *day) {
            return f.db().insert(QStringLiteral("student_anthropometry"),
                                 {{QStringLiteral("student_id"), student},
                                  {QStringLiteral("height_cm"), height},
                                  {QStringLiteral("measured_date"), QString::fromLatin1(day)}});
        };
        // A already has a measurement on the day to be saved, B only one from the day before, so
        // A's row is updated and B gets a new one.
        const qint64 aToday = addMeasure(a, 150, "2025-03-10");
        const qint64 bBefore = addMeasure(b, 140, "2025-03-09");

        // B measured twice and his sprint entered twice: the second of each updates the first's row.
        repo()->saveDayOn(
            QDate(2025, 3, 10),
            {{a, 170, 60, 20.8, QStringLiteral("Poids normal")},
             {b, 160, 50, 19.5, QStringLiteral("Poids normal")},
             {b, 161, 51, 19.7, QStringLiteral("Poids normal")}},
            {{a, 5, sprint, 4.2, 3}, {a, 1, jump, 33, 2}, {b, 5, sprint, 5.0, 2}, {b, 5, sprint, 4.9, 3}});

        // Turns each row into "session value level date", with "-" for a NULL session, and sorts
        // by id so that the expected lists follow the order of insertion. The condition is joined
        // into the SQL text, while its values are bound.
        const auto results = [&](const QString &where, const QVariantList &args) {
            QStringList out;
            for (const Row &row : f.db().query(QStringLiteral("SELECT id, session_id, result_value, "
                                                              "performance_level, measured_date FROM "
                                                              "student_test_results WHERE ") +
                                                   where + QStringLiteral(" ORDER BY id"),
                                               args))
                out << QStringLiteral("%1 %2 %3 %4")
                           .arg(row.value(QStringLiteral("session_id")).isNull()
                                    ? QStringLiteral("-")
                                    : row.value(QStringLiteral("session_id")).toString(),
                                row.value(QStringLiteral("result_value")).toString(),
                                row.value(QStringLiteral("performance_level")).toString(),
                                row.value(QStringLiteral("measured_date")).toString());
            return out;
        };
        // The sprint of 9 March and the older jump are untouched. The newest jump takes value 33
        // and level 2 but keeps its empty session, although the entry named session 1.
        QCOMPARE(results(QStringLiteral("id IN (?, ?, ?)"), {earlier, older, newest}),
                 (QStringList{"5 6 1 2025-03-09", "6 30 1 2025-03-10", "- 33 2 2025-03-10"}));
        // Session 5 already holds A's sprint of the day before: the new row takes none.
        QCOMPARE(results(QStringLiteral("student_id = ? AND test_code = ? AND id > ?"), {a, sprint, newest}),
                 (QStringList{"- 4.2 3 2025-03-10"}));
        // B's second sprint found the row of the first: one row, with 4.9 in place of 5.0.
        QCOMPARE(results(QStringLiteral("student_id = ?"), {b}), (QStringList{"5 4.9 3 2025-03-10"}));

        // A's updated row, B's row from the day before and B's new one; B's second measurement
        // adds none.
        QCOMPARE(f.rows(QStringLiteral("student_anthropometry")), 3);
        QCOMPARE(
            f.db()
                .scalar(QStringLiteral("SELECT height_cm FROM student_anthropometry WHERE id = ?"), {aToday})
                .toDouble(),
            170.0);
        QCOMPARE(
            f.db()
                .scalar(QStringLiteral("SELECT height_cm FROM student_anthropometry WHERE id = ?"), {bBefore})
                .toDouble(),
            140.0);
        QCOMPARE(
            f.db()
                .scalar(QStringLiteral("SELECT weight_kg FROM student_anthropometry WHERE student_id = ? "
                                       "AND measured_date = '2025-03-10'"),
                        {b})
                .toDouble(),
            51.0);
        // The student's own height follows the last entry of the list, 161 and not 160.
        QCOMPARE(f.db().scalar(QStringLiteral("SELECT height_cm FROM student WHERE id = ?"), {b}).toDouble(),
                 161.0);
    }

    void classBattery()
    {
        const qint64 cls = f.addClass(QStringLiteral("TC1"));
        QCOMPARE(repo()->getClassPhysicalConfig(cls), std::nullopt);
        // An empty choice is saved successfully but reads back like no choice at all. It still
        // leaves a row, which the UPDATE below relies on.
        QVERIFY(repo()->saveClassPhysicalConfig(cls, {}));
        QCOMPARE(repo()->getClassPhysicalConfig(cls), std::nullopt);
        f.db().execute(
            QStringLiteral(
                "UPDATE class_physical_config SET selected_test_codes = ' A , ,B,' WHERE classroom_id = ?"),
            {cls});
        // The stored text is split at commas, each part is trimmed and empty parts are dropped: "
        // A ", " ", "B" and "" give A and B.
        QCOMPARE(repo()->getClassPhysicalConfig(cls), (QStringList{"A", "B"}));
        // A class id that does not exist makes the save return false.
        QVERIFY(!repo()->saveClassPhysicalConfig(9999, {QStringLiteral("A")}));
    }
};

ZOZ_TEST_CLASS(TestPhysicalTestRepository)
#include "tst_PhysicalTestRepository.moc"

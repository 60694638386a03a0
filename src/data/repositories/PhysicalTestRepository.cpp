/*
 * Stores the catalogue of physical tests, students' test results and body measurements, and the
 * tests chosen for each class. Catalogue reads first bring the table in line with the built-in
 * list. Results and measurements have two ways in: one call that overwrites a row the student
 * already has and dates it today, and the day-based calls, which all end in saveDayOn and keep
 * separate rows for separate days. Apart from the class configuration, whose methods catch
 * exceptions, database errors reach the caller.
 */
#include "data/repositories/PhysicalTestRepository.h"

#include "data/DatabaseHelper.h"
#include "data/PhysicalTestCatalogue.h"
#include "data/repositories/Measurements.h"
#include "data/repositories/RepositorySupport.h"
#include "domain/school/RowReaders.h"
#include "data/sql/Database.h"

#include <QHash>
#include <QSet>

namespace zoz::data {

PhysicalTestRepository::PhysicalTestRepository(DatabaseHelper &helper)
    : m_helper(helper)
{}

// Can run any number of times: the column is added once, and later attempts fail and are ignored.
// The column has to come first because the upsert names test_description. An error in the upsert
// itself is not caught, so it also stops the two catalogue reads that call this.
void PhysicalTestRepository::seedPhysicalTests()
{
    auto db = m_helper.database();
    try {
        db->execute(
            QStringLiteral("ALTER TABLE physical_tests ADD COLUMN test_description TEXT DEFAULT \"\""));
    } catch (const std::exception &) {
        // The column exists: the normal case.
    }
    // An upsert on the code keeps each row's id, so nothing that points at a row moves.
    db->transaction([](Database &tx) {
        // The catalogue wins over the stored row: name, quality, unit, direction, thresholds and
        // description are overwritten on each run. Rows whose code is no longer in the catalogue
        // stay, as nothing here deletes them.
        for (const CatalogueTest &t : physicalTestCatalogue())
            tx.execute(
                QStringLiteral(
                    "INSERT INTO physical_tests (test_code, test_name, quality, unit, direction, th1, "
                    "th2, th3, th4, test_description) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?) "
                    "ON CONFLICT(test_code) DO UPDATE SET test_name = excluded.test_name, "
                    "quality = excluded.quality, unit = excluded.unit, direction = excluded.direction, "
                    "th1 = excluded.th1, th2 = excluded.th2, th3 = excluded.th3, th4 = excluded.th4, "
                    "test_description = excluded.test_description"),
                {QString::fromUtf8(t.code), QString::fromUtf8(t.name), QString::fromUtf8(t.quality),
                 QString::fromUtf8(t.unit),
                 t.higherIsBetter ? QStringLiteral("higher") : QStringLiteral("lower"), t.th1, t.th2, t.th3,
                 t.th4, QString::fromUtf8(t.description)});
    });
}

QList<PhysicalTest> PhysicalTestRepository::getPhysicalTests()
{
    // Seeding makes this read write to the database first, so it needs a connection that can
    // write.
    seedPhysicalTests();
    QList<PhysicalTest> out;
    for (const Row &row : m_helper.database()->query(
             QStringLiteral("SELECT * FROM physical_tests ORDER BY quality ASC, test_name ASC")))
        out.append(PhysicalTest::fromRow(row));
    return out;
}

std::optional<PhysicalTest> PhysicalTestRepository::getPhysicalTestByCode(const QString &code)
{
    seedPhysicalTests();
    const Rows rows = m_helper.database()->query(
        QStringLiteral("SELECT * FROM physical_tests WHERE test_code = ? LIMIT 1"), {code});
    if (rows.isEmpty())
        return std::nullopt;
    return PhysicalTest::fromRow(rows.first());
}

// The inner join drops a result whose test_code has no row in physical_tests. Results of the same
// day are ordered by id, the last inserted first. The catalogue is not seeded here, so the names
// and units are those already stored.
QList<QVariantMap> PhysicalTestRepository::getStudentTestResults(qint64 studentId)
{
    return m_helper.database()->query(
        QStringLiteral("SELECT r.*, pt.test_name, pt.quality, pt.unit FROM student_test_results r "
                       "JOIN physical_tests pt ON pt.test_code = r.test_code "
                       "WHERE r.student_id = ? ORDER BY r.measured_date DESC, r.id DESC"),
        {studentId});
}

std::optional<QVariantMap> PhysicalTestRepository::getLatestAnthropometry(qint64 studentId)
{
    // The same latest row as every other read: the newest date, then the highest id.
    const Rows rows =
        m_helper.database()->query(QStringLiteral("SELECT * FROM student_anthropometry WHERE student_id = ? "
                                                  "ORDER BY measured_date DESC, id DESC LIMIT 1"),
                                   {studentId});
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

// Finds the row by student and test only, so a result from another session is overwritten and
// moved to this session and to today. If rows 7 and 12 both match, the lowest id, 7, is the one
// rewritten and 12 stays as it is. saveDayOn is the way to keep a result per day.
bool PhysicalTestRepository::upsertStudentTestResult(int performanceLevel, qint64 sessionId, qint64 studentId,
                                                     const QString &testCode, double resultValue)
{
    auto db = m_helper.database();
    const QString today = repo::today();
    const QVariant found =
        db->scalar(QStringLiteral("SELECT id FROM student_test_results WHERE student_id = ? AND "
                                  "test_code = ? ORDER BY id LIMIT 1"),
                   {studentId, testCode});
    if (!found.isNull())
        return db->update(QStringLiteral("student_test_results"),
                          {{QStringLiteral("session_id"), sessionId},
                           {QStringLiteral("result_value"), resultValue},
                           {QStringLiteral("performance_level"), performanceLevel},
                           {QStringLiteral("measured_date"), today}},
                          QStringLiteral("id = ?"), {found}) > 0;
    return db->insert(QStringLiteral("student_test_results"),
                      {{QStringLiteral("student_id"), studentId},
                       {QStringLiteral("session_id"), sessionId},
                       {QStringLiteral("test_code"), testCode},
                       {QStringLiteral("result_value"), resultValue},
                       {QStringLiteral("performance_level"), performanceLevel},
                       {QStringLiteral("measured_date"), today}}) > 0;
}

bool PhysicalTestRepository::saveAnthropometry(double bmi, const QString &bmiCategory, double heightCm,
                                               qint64 studentId, double weightKg)
{
    // The measurement and the copy of height and weight on the student row are written together or
    // not at all. The return value reflects the measurement only; the count from the student
    // update is not looked at.
    return m_helper.database()->transactionResult<bool>([&](Database &tx) {
        const int written = writeLatestMeasurement(tx, studentId,
                                                   {{QStringLiteral("measured_date"), repo::today()},
                                                    {QStringLiteral("height_cm"), heightCm},
                                                    {QStringLiteral("weight_kg"), weightKg},
                                                    {QStringLiteral("bmi"), bmi},
                                                    {QStringLiteral("bmi_category"), bmiCategory}});
        tx.update(QStringLiteral("student"),
                  {{QStringLiteral("height_cm"), heightCm}, {QStringLiteral("weight_kg"), weightKg}},
                  QStringLiteral("id = ?"), {studentId});
        return written > 0;
    });
}

namespace {

// A student's result of one test, and of one test in one session.
using ResultKey = std::pair<qint64, QString>;

// Identifies the place a result takes in a session. Used as the key of the set of occupied places
// in saveDayOn.
struct SlotKey
{
    qint64 student = 0;
    qint64 session = 0;
    QString test;
    bool operator==(const SlotKey &o) const
    {
        return student == o.student && session == o.session && test == o.test;
    }
};

// Hashes the same three fields that operator== compares, as QSet needs equal keys to have equal
// hashes. A field added to one must be added to the other.
size_t qHash(const SlotKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.student, k.session, k.test);
}

} // namespace

void PhysicalTestRepository::saveTestResultOn(const QDate &day, int performanceLevel, qint64 sessionId,
                                              qint64 studentId, const QString &testCode, double resultValue)
{
    // The fields are given by position, in an order that differs from this method's parameters.
    saveDayOn(day, {}, {DayResult{studentId, sessionId, testCode, resultValue, performanceLevel}});
}

void PhysicalTestRepository::saveAnthropometryOn(const QDate &day, double bmi, const QString &bmiCategory,
                                                 double heightCm, qint64 studentId, double weightKg)
{
    saveDayOn(day, {DayMeasurement{studentId, heightCm, weightKg, bmi, bmiCategory}}, {});
}

// Writes measurements first, then results, each with the same scheme: look up all rows of the day
// in one query, then update the row found or insert a new one. Saving a day again therefore
// corrects its rows and does not pile up copies. Two empty lists return before the database is
// touched.
void PhysicalTestRepository::saveDayOn(const QDate &day, const QList<DayMeasurement> &measurements,
                                       const QList<DayResult> &results)
{
    if (measurements.isEmpty() && results.isEmpty())
        return;
    auto db = m_helper.database();
    // Gives yyyy-MM-dd text, which the queries below compare with measured_date for equality, so
    // stored dates must have the same form.
    const QString date = day.toString(Qt::ISODate);
    const auto write = [&](Database &tx) {
        if (!measurements.isEmpty()) {
            QList<qint64> ids;
            for (const DayMeasurement &m : measurements)
                ids.append(m.studentId);
            // Each student's newest row of the day.
            QHash<qint64, QVariant> sameDay;
            // The ids go in as one bound value that json_each unfolds, so the SQL stays the same
            // for one student or a whole class. A student with no row that day is absent from the
            // hash, and looking him up later gives a null QVariant.
            for (const Row &row : tx.query(
                     QStringLiteral("SELECT student_id, MAX(id) AS id FROM student_anthropometry WHERE "
                                    "student_id IN (SELECT value FROM json_each(?)) AND measured_date = ? "
                                    "GROUP BY student_id"),
                     {repo::idList(ids), date}))
                sameDay.insert(row.value(QStringLiteral("student_id")).toLongLong(),
                               row.value(QStringLiteral("id")));
            // One statement per kind of row, prepared once and bound per row.
            Statement update =
                tx.prepare(QStringLiteral("UPDATE student_anthropometry SET height_cm = ?, "
                                          "weight_kg = ?, bmi = ?, bmi_category = ? WHERE id = ?"));
            Statement insert = tx.prepare(
                QStringLiteral("INSERT INTO student_anthropometry (student_id, height_cm, weight_kg, bmi, "
                               "bmi_category, measured_date) VALUES (?, ?, ?, ?, ?, ?)"));
            Statement student =
                tx.prepare(QStringLiteral("UPDATE student SET height_cm = ?, weight_kg = ? WHERE id = ?"));
            // The same student may appear twice. With heights 150 and then 152 for student 5, the
            // first pass inserts a row, say id 40, and notes it in sameDay; the second finds 40
            // and updates it, leaving one row with 152.
            for (const DayMeasurement &m : measurements) {
                const QVariant found = sameDay.value(m.studentId);
                if (!found.isNull()) {
                    update.run(m.heightCm, m.weightKg, m.bmi, m.bmiCategory, found);
                } else {
                    insert.run(m.studentId, m.heightCm, m.weightKg, m.bmi, m.bmiCategory, date);
                    sameDay.insert(m.studentId, insert.lastInsertRowId());
                }
                // Runs for updated and inserted rows alike, so the last measurement of a student
                // in the list decides what his own row shows.
                student.run(m.heightCm, m.weightKg, m.studentId);
            }
        }
        // Leaves only the lambda: the measurements written above are still committed.
        if (results.isEmpty())
            return;
        // Each id once: a student has a result per test, most of them in one session.
        QList<qint64> students;
        QList<qint64> sessions;
        QSet<qint64> seenStudents;
        QSet<qint64> seenSessions;
        // Collects the distinct ids in the order they first appear. Thirty students with six tests
        // in one session are 180 results, but give thirty student ids and one session id to look
        // up.
        for (const DayResult &r : results) {
            if (!seenStudents.contains(r.studentId)) {
                seenStudents.insert(r.studentId);
                students.append(r.studentId);
            }
            if (!seenSessions.contains(r.sessionId)) {
                seenSessions.insert(r.sessionId);
                sessions.append(r.sessionId);
            }
        }
        const QString studentList = repo::idList(students);
        // The newest row of the day of each student and test, and the sessions already holding one.
        QHash<ResultKey, QVariant> sameDay;
        sameDay.reserve(results.size());
        // Unlike the measurements, grouped by student and test together, since one student can
        // have several tests on the same day.
        for (const Row &row : tx.query(
                 QStringLiteral("SELECT student_id, test_code, MAX(id) AS id FROM student_test_results WHERE "
                                "student_id IN (SELECT value FROM json_each(?)) AND measured_date = ? "
                                "GROUP BY student_id, test_code"),
                 {studentList, date}))
            sameDay.insert({row.value(QStringLiteral("student_id")).toLongLong(),
                            row.value(QStringLiteral("test_code")).toString()},
                           row.value(QStringLiteral("id")));
        QSet<SlotKey> taken;
        taken.reserve(results.size());
        // No date condition here: a row from another day also occupies its place in the session.
        // Rows stored without a session are not matched by the IN, so they occupy none.
        for (const Row &row : tx.query(
                 QStringLiteral("SELECT student_id, session_id, test_code FROM student_test_results WHERE "
                                "student_id IN (SELECT value FROM json_each(?)) AND session_id IN "
                                "(SELECT value FROM json_each(?))"),
                 {studentList, repo::idList(sessions)}))
            taken.insert({row.value(QStringLiteral("student_id")).toLongLong(),
                          row.value(QStringLiteral("session_id")).toLongLong(),
                          row.value(QStringLiteral("test_code")).toString()});
        Statement update = tx.prepare(QStringLiteral("UPDATE student_test_results SET result_value = ?, "
                                                     "performance_level = ? WHERE id = ?"));
        Statement insert = tx.prepare(
            QStringLiteral("INSERT INTO student_test_results (student_id, session_id, test_code, "
                           "result_value, performance_level, measured_date) VALUES (?, ?, ?, ?, ?, ?)"));
        for (const DayResult &r : results) {
            const ResultKey key{r.studentId, r.testCode};
            // The day is checked before the session. A result already stored that day gets a new
            // value and level but keeps its session: if sessions 9 and 10 both bring test T for
            // student 5 on one day, the row inserted for 9 is updated with the values from 10.
            const QVariant found = sameDay.value(key);
            if (!found.isNull()) {
                update.run(r.resultValue, r.performanceLevel, found);
                continue;
            }
            const SlotKey slot{r.studentId, r.sessionId, r.testCode};
            const bool sessionTaken = taken.contains(slot);
            // When the session already holds this test for the student from another day, the new
            // row is stored without a session, so the earlier result is neither overwritten nor
            // doubled in that session. For example, a row of student 5, test T, session 9 from the
            // day before leaves today's row with no session.
            insert.run(r.studentId, sessionTaken ? std::nullopt : std::optional(r.sessionId), r.testCode,
                       r.resultValue, r.performanceLevel, date);
            // Makes a later result of the same student and test in this list update the new row.
            sameDay.insert(key, insert.lastInsertRowId());
            if (!sessionTaken)
                taken.insert(slot);
        }
    };
    // SQLite does not start a transaction inside another, so an open one is joined, and then its
    // owner decides on commit or rollback. Otherwise the whole day is written in a transaction of
    // its own.
    if (db->inTransaction())
        write(*db);
    else
        db->transaction(write);
}

bool PhysicalTestRepository::saveClassPhysicalConfig(qint64 classroomId, const QStringList &testCodes)
{
    try {
        // The codes are kept as one comma-separated text, so a code must not contain a comma or it
        // would be read back as two. An empty list is stored as empty text, which
        // getClassPhysicalConfig reports as none.
        m_helper.database()->insert(QStringLiteral("class_physical_config"),
                                    {{QStringLiteral("classroom_id"), classroomId},
                                     {QStringLiteral("selected_test_codes"), testCodes.join(u',')},
                                     {QStringLiteral("updated_at"), repo::nowIso()}},
                                    OnConflict::Replace);
        return true;
    } catch (const std::exception &) {
        return false;
    }
}

std::optional<QStringList> PhysicalTestRepository::getClassPhysicalConfig(qint64 classroomId)
{
    try {
        const QVariant codes = m_helper.database()->scalar(
            QStringLiteral(
                "SELECT selected_test_codes FROM class_physical_config WHERE classroom_id = ? LIMIT 1"),
            {classroomId});
        const QString text = rows::tolerantText(codes);
        // None stands for no row, blank text or a failed read, so callers cannot tell these apart.
        if (text.trimmed().isEmpty())
            return std::nullopt;
        QStringList out;
        // Blank parts are dropped and the others trimmed: "A, ,B " gives A and B. Text made only
        // of commas passes the check above and gives an empty list, not none.
        for (const QString &part : text.split(u',')) {
            if (!part.trimmed().isEmpty())
                out.append(part.trimmed());
        }
        return out;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

} // namespace zoz::data

/*
 * Holds the SQL of the multi-class import: finding, reusing and creating classes, replacing their
 * weekly slots, reading a year's timetable and filling the ass_student_pool table. PoolWriter does
 * the pool part, updating pupils already stored and gathering new ones that have a code for
 * insertion in batches. Its flush() must follow the last upsert(), because the destructor does not
 * write the rows still waiting. Nothing here opens or commits a transaction; that is left to the
 * caller who passes the database.
 */
#include "massar/MultiClassImportQueries.h"

#include "data/Schema.h"
#include "data/sql/Database.h"
#include "data/sql/SqlError.h"

#include <tuple>

namespace zoz::massar {

namespace {

// No row means no id, while an id that is not an integer throws, since toLongLong() would
// otherwise pass it off as 0.
std::optional<qint64> firstId(const data::Rows &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    bool ok = false;
    const qint64 id = rows.first().value(QStringLiteral("id")).toLongLong(&ok);
    if (!ok)
        throw data::SqlError(QStringLiteral("row id is not an integer"));
    return id;
}

} // namespace

// Lower-cased so that callers can compare without regard to case. SQLite returns no rows for a
// table that does not exist, so the list is then empty.
QStringList poolColumns(data::Database &db)
{
    QStringList out;
    for (const data::Row &row : db.query(QStringLiteral("PRAGMA table_info(ass_student_pool)")))
        out << row.value(QStringLiteral("name")).toString().toLower();
    return out;
}

void createPoolTable(data::Database &db, bool withIndex)
{
    db.execute(data::schema::createTable(QStringLiteral("ass_student_pool")));
    for (const QString &index : data::schema::createPoolLookupIndexes())
        db.execute(index);
    // SQLite refuses to build this index when two rows share a code. Rows with a NULL code do not
    // collide with each other.
    if (withIndex)
        db.execute(QStringLiteral(
            "CREATE UNIQUE INDEX IF NOT EXISTS idx_ass_pool_massar ON ass_student_pool(massar_code)"));
}

namespace {

// Fifty rows of seven values bind 350 parameters in one statement. upsert() and flush() both
// compare the queue with this number.
constexpr qsizetype kRowsPerInsert = 50;

// Two rows give "VALUES (?, …), (?, …)". The count must be at least 1, or nothing would follow
// VALUES.
QString insertPoolRows(qsizetype rows)
{
    QString sql = QStringLiteral("INSERT INTO ass_student_pool (massar_code, name, gender, birth_date, "
                                 "class_name, level, school_year_id) VALUES ");
    for (qsizetype i = 0; i < rows; ++i)
        sql += i ? QStringLiteral(", (?, ?, ?, ?, ?, ?, ?)") : QStringLiteral("(?, ?, ?, ?, ?, ?, ?)");
    return sql;
}

} // namespace

// Prepared once per writer, so the table must exist before a PoolWriter is made. In both updates
// COALESCE keeps the stored birth date when the new one is null.
struct PoolWriter::Statements
{
    explicit Statements(data::Database &tx)
        // The code as compared: a row that stores it so, or an untidy row, found in its own index.
        : byCode(tx.prepare(
              QStringLiteral("SELECT id FROM ass_student_pool WHERE massar_code = ?1 UNION ALL "
                             "SELECT id FROM ass_student_pool WHERE UPPER(TRIM(massar_code)) = ?1 AND "
                             "massar_code <> UPPER(TRIM(massar_code)) ORDER BY id LIMIT 1")))
        , byName(tx.prepare(QStringLiteral(
              "SELECT id FROM ass_student_pool WHERE name = ? AND class_name = ? ORDER BY id LIMIT 1")))
        , updateByCode(tx.prepare(
              QStringLiteral("UPDATE ass_student_pool SET name = ?, gender = ?, birth_date = COALESCE(?, "
                             "birth_date), class_name = ?, level = ?, school_year_id = ? WHERE id = ?")))
        , updateByName(tx.prepare(QStringLiteral(
              "UPDATE ass_student_pool SET gender = ?, birth_date = COALESCE(?, birth_date), level = ?, "
              "school_year_id = ? WHERE id = ?")))
        , insertOne(tx.prepare(insertPoolRows(1)))
        , insertMany(tx.prepare(insertPoolRows(kRowsPerInsert)))
    {}

    // The code bound here must already be trimmed and in upper case: "G1" finds a row stored as "
    // g1 ", but not the reverse. The lowest id wins.
    data::Statement byCode;
    data::Statement byName;
    data::Statement updateByCode;
    data::Statement updateByName;
    data::Statement insertOne;
    data::Statement insertMany;
};

PoolWriter::PoolWriter(data::Database &tx, qsizetype expectedRows)
    : m_statements(std::make_unique<Statements>(tx))
{
    // Loading all codes pays only when the table is no larger than the import. With 300 rows
    // expected, a table of 200 is read into memory, while one of 5000 is queried code by code.
    if (tx.scalar(QStringLiteral("SELECT COUNT(*) FROM ass_student_pool")).toLongLong() > expectedRows)
        return;
    QHash<QString, qint64> &stored = m_storedByCode.emplace();
    for (const data::Row &row :
         tx.query(QStringLiteral("SELECT id, UPPER(TRIM(massar_code)) AS code FROM ass_student_pool "
                                 "WHERE massar_code IS NOT NULL ORDER BY id"))) {
        const QString code = row.value(QStringLiteral("code")).toString();
        // Rows come by id, so the first one kept is the lowest id, as in the byCode query.
        if (!stored.contains(code))
            stored.insert(code, row.value(QStringLiteral("id")).toLongLong());
    }
}

// The map is a snapshot taken by the constructor. Codes inserted since then are missing from it,
// so they go through the table, which knows their new ids.
std::optional<qint64> PoolWriter::storedIdOf(const QString &code)
{
    if (!m_storedByCode || m_written.contains(code))
        return m_statements->byCode.firstInteger(code);
    const auto found = m_storedByCode->constFind(code);
    if (found == m_storedByCode->cend())
        return std::nullopt;
    return *found;
}

PoolWriter::~PoolWriter() = default;

// A row with a code is merged into a waiting row, written over a stored one or queued, tried in
// that order. The queue comes first because its rows are not yet in the table, and queuing a code
// twice would insert it twice.
void PoolWriter::upsert(const PoolRow &row)
{
    Statements &st = *m_statements;
    if (row.massarCode) {
        if (const auto waiting = m_waitingByCode.constFind(*row.massarCode);
            waiting != m_waitingByCode.cend()) {
            PoolRow &kept = m_waiting[*waiting];
            kept.name = row.name;
            kept.gender = row.gender;
            // The later row wins except for a missing birth date, the same rule as COALESCE in the
            // updates.
            if (row.birthDate)
                kept.birthDate = row.birthDate;
            kept.className = row.className;
            kept.level = row.level;
            kept.schoolYearId = row.schoolYearId;
            return;
        }
        if (const auto id = storedIdOf(*row.massarCode)) {
            st.updateByCode.run(row.name, row.gender, row.birthDate, row.className, row.level,
                                row.schoolYearId, *id);
            return;
        }
        // The size before the append is the index the row is about to get.
        m_waitingByCode.insert(*row.massarCode, m_waiting.size());
        m_waiting.append(row);
        if (m_waiting.size() == kRowsPerInsert)
            flush();
        return;
    }
    // A row without a code may match any row of its name and class, a waiting one too.
    flush();
    // The update leaves massar_code alone, so a matched row that has a code keeps it.
    if (const auto id = st.byName.firstInteger(row.name, row.className)) {
        st.updateByName.run(row.gender, row.birthDate, row.level, row.schoolYearId, *id);
        return;
    }
    st.insertOne.run(row.massarCode, row.name, row.gender, row.birthDate, row.className, row.level,
                     row.schoolYearId);
}

void PoolWriter::flush()
{
    if (m_waiting.isEmpty())
        return;
    Statements &st = *m_statements;
    // The batch statement has places for exactly fifty rows. Of 120 new codes, two batches take
    // 100 and the last flush() inserts 20 one by one.
    if (m_waiting.size() == kRowsPerInsert) {
        st.insertMany.runEach(m_waiting, [](const PoolRow &row) {
            return std::tie(row.massarCode, row.name, row.gender, row.birthDate, row.className, row.level,
                            row.schoolYearId);
        });
    } else {
        for (const PoolRow &row : std::as_const(m_waiting))
            st.insertOne.run(row.massarCode, row.name, row.gender, row.birthDate, row.className, row.level,
                             row.schoolYearId);
    }
    // Without the map every lookup already asks the table, so there is nothing to record.
    if (m_storedByCode) {
        for (auto it = m_waitingByCode.cbegin(); it != m_waitingByCode.cend(); ++it)
            m_written.insert(it.key());
    }
    // Both are emptied together, since the map holds positions in the list.
    m_waiting.clear();
    m_waitingByCode.clear();
}

// Archived classes are found too; reuseClass() then makes them active instead of a second class
// being created under the same name.
std::optional<qint64> findYearClass(data::Database &tx, const QString &name, qint64 schoolYearId)
{
    return firstId(tx.query(
        QStringLiteral("SELECT id FROM classroom WHERE name = ? AND school_year_id = ? ORDER BY id LIMIT 1"),
        {name, schoolYearId}));
}

void reuseClass(data::Database &tx, qint64 classroomId, const QString &level)
{
    tx.execute(QStringLiteral("UPDATE classroom SET is_archived = 0, level = ? WHERE id = ?"),
               {level, classroomId});
}

qint64 createImportedClass(data::Database &tx, const QString &name, const QString &level, qint64 schoolYearId,
                           const QString &colorHex)
{
    tx.execute(
        QStringLiteral("INSERT INTO classroom (name, level, school_year_id, is_archived, color, color_hex) "
                       "VALUES (?, ?, ?, 0, ?, ?)"),
        {name, level, schoolYearId, colorHex, colorHex});
    // Must directly follow the insert, as any later insert on this connection would change the
    // value.
    return tx.lastInsertRowId();
}

void replaceClassSlots(data::Database &tx, qint64 classroomId, qint64 schoolYearId,
                       const QList<SlotRow> &slots)
{
    // Deletes the class's slots whatever their school year. An empty list therefore leaves the
    // class without a timetable.
    tx.execute(QStringLiteral("DELETE FROM class_schedule WHERE classroom_id = ?"), {classroomId});
    for (const SlotRow &slot : slots)
        tx.execute(QStringLiteral("INSERT INTO class_schedule (classroom_id, school_year_id, day_of_week, "
                                  "start_time, end_time) VALUES (?, ?, ?, ?, ?)"),
                   {classroomId, schoolYearId, slot.day, slot.start, slot.end});
}

YearTimetable readYearTimetable(data::Database &db, qint64 schoolYearId)
{
    YearTimetable out;
    for (const data::Row &row : db.query(QStringLiteral("SELECT id, name, is_archived FROM classroom "
                                                        "WHERE school_year_id = ? ORDER BY id"),
                                         {schoolYearId})) {
        // A NULL flag counts as not archived.
        const QVariant archived = row.value(QStringLiteral("is_archived"));
        out.classes.append({row.value(QStringLiteral("id")).toLongLong(),
                            row.value(QStringLiteral("name")).toString(),
                            !archived.isNull() && archived.toInt() != 0});
    }
    // Class ids are matched as integers or as texts: older rows stored them as text.
    out.slots = db.query(
        QStringLiteral("SELECT cs.id, c.id AS classroom_id, cs.day_of_week, cs.start_time, cs.end_time, "
                       "c.name AS classroom_name FROM class_schedule cs JOIN classroom c "
                       "ON (cs.classroom_id = c.id OR CAST(cs.classroom_id AS TEXT) = CAST(c.id AS TEXT)) "
                       "WHERE c.school_year_id = ? ORDER BY cs.id"),
        {schoolYearId});
    return out;
}

} // namespace zoz::massar

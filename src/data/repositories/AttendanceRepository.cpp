/*
 * Stores roll calls in table attendance and reads them back as records, state maps, penalty sums
 * or summaries per cycle. The single and the bulk save both end in upsertAttendanceRow, which
 * takes the Database as a parameter so that the bulk save can run it inside its own transaction.
 * That function lets its exceptions through: the bulk save needs them to undo the whole sheet, and
 * the guarded wrapper around each save turns them into the failure result. Summaries are built in
 * two passes, first one entry per cycle, then the student's counts added to the matching entries.
 */
#include "data/repositories/AttendanceRepository.h"

#include "data/repositories/RepositorySupport.h"
#include "domain/school/RowReaders.h"
#include "data/sql/Database.h"

#include <QHash>

#include <algorithm>

namespace zoz::data {

using repo::guarded;

namespace {

// Matched by position with the fields array in countOf: "R" at index 2 is counted in late. A code
// added or moved here needs the same change there, and the loop bound of 7 must follow.
const char *const kCountedCodes[] = {"P", "A", "R", "M", "ST", "SD", "AV"};

// Sets only the identity of the cycle and leaves the counters as the struct initialises them. A
// NULL sport_name gives a label such as "Cycle 3", while an empty but non-NULL one is kept as it
// is.
CycleAttendanceSummary summaryFor(const Row &cycle)
{
    CycleAttendanceSummary s;
    s.cycleId = rows::tolerantInt(cycle.value(QStringLiteral("id")));
    s.cycleNumber = rows::tolerantInt(cycle.value(QStringLiteral("cycle_number")), 1);
    const QVariant sport = cycle.value(QStringLiteral("sport_name"));
    s.sportName =
        sport.isNull() ? QStringLiteral("Cycle ") + QString::number(s.cycleNumber) : sport.toString();
    return s;
}

// Points into s, so the result may be used only while that summary stays where it is in memory.
// The comparison is exact, so the caller must trim and upper-case the code first. An unlisted code
// gives nullptr, which the caller has to test.
qint64 *countOf(CycleAttendanceSummary &s, const QString &code)
{
    qint64 *fields[] = {&s.present, &s.absent, &s.late, &s.sick, &s.noKit, &s.noBib, &s.warning};
    for (int i = 0; i < 7; ++i) {
        if (code == QLatin1String(kCountedCodes[i]))
            return fields[i];
    }
    return nullptr;
}

} // namespace

AttendanceRepository::AttendanceRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{}

QList<AttendanceRecord> AttendanceRepository::getSessionAttendance(qint64 sessionId)
{
    return guarded(QStringLiteral("Error fetching session attendance: "), QList<AttendanceRecord>(), [&] {
        QList<AttendanceRecord> out;
        for (const Row &row :
             m_db->query(QStringLiteral("SELECT * FROM attendance WHERE session_id = ?"), {sessionId}))
            out.append(AttendanceRecord::fromRow(row));
        return out;
    });
}

QMap<qint64, QString> AttendanceRepository::getCycleAttendanceStatesByDate(qint64 cycleId, qint64 classroomId)
{
    // Declared outside the try, so that the return after the catch can hand back whatever was
    // filled in before a failure.
    QMap<qint64, QString> out;
    try {
        // The cycle is shared by every class of the year: only sheets holding this class's
        // students count, and only their states are read.
        const QString ofClass =
            QStringLiteral("JOIN attendance a ON a.session_id = s.id JOIN student st ON st.id = a.student_id "
                           "WHERE s.cycle_id = ? AND (st.classroom_id = ? OR st.classroom_id = ?) ");
        // The class id is bound as an integer and again as text because student.classroom_id may
        // hold either form. The order must follow the placeholders of ofClass: cycle, class, class
        // as text.
        const Args classArgs{cycleId, classroomId, repo::idText(classroomId)};
        const QString today = repo::today();
        // The LIKE arm also accepts a date that has a time behind the day. The join repeats a
        // session once per matching student; LIMIT 1 reduces that to one sheet, the one with the
        // highest session number if there are several today.
        Rows found =
            m_db->query(QStringLiteral("SELECT s.id, s.session_number, s.date FROM session s ") + ofClass +
                            QStringLiteral("AND (s.date = ? OR s.date LIKE ?) "
                                           "ORDER BY s.session_number DESC LIMIT 1"),
                        classArgs + Args{today, QString(today + u'%')});
        // Without a sheet for today, the highest session_number decides, not the most recent date.
        if (found.isEmpty())
            found = m_db->query(QStringLiteral("SELECT s.id, s.session_number FROM session s ") + ofClass +
                                    QStringLiteral("ORDER BY s.session_number DESC LIMIT 1"),
                                classArgs);
        if (found.isEmpty())
            return out;
        const qint64 sessionId = rows::strictInt(found.first(), "id");
        // The class filter is needed again here: the chosen sheet may also hold students of other
        // classes sharing the cycle. Should a student have two rows, the one read last wins, since
        // insert overwrites the key.
        for (const Row &row : m_db->query(
                 QStringLiteral("SELECT a.* FROM attendance a JOIN student st ON st.id = a.student_id "
                                "WHERE a.session_id = ? AND (st.classroom_id = ? OR st.classroom_id = ?)"),
                 {sessionId, classroomId, repo::idText(classroomId)}))
            out.insert(rows::strictInt(row, "student_id"),
                       rows::tolerantText(row.value(QStringLiteral("state_code")), QStringLiteral("P")));
    } catch (const std::exception &e) {
        repo::logFailure(QStringLiteral("Error getting cycle attendance states by date: "), e);
    }
    return out;
}

QMap<qint64, double> AttendanceRepository::getCycleStudentPenalties(qint64 cycleId)
{
    QMap<qint64, double> out;
    try {
        // COALESCE counts a NULL penalty as 0, so 0.5, NULL and 1.0 add up to 1.5. There is no
        // class filter: students of every class with rows in the cycle are included. A student
        // without any row is missing from the map rather than present with 0.
        const Rows rows =
            m_db->query(QStringLiteral("SELECT a.student_id, SUM(COALESCE(a.penalty_applied, 0.0)) as "
                                       "total_penalties FROM attendance a "
                                       "JOIN session s ON a.session_id = s.id WHERE s.cycle_id = ? "
                                       "GROUP BY a.student_id"),
                        {cycleId});
        for (const Row &row : rows)
            out.insert(rows::strictInt(row, "student_id"),
                       rows::tolerantDouble(row.value(QStringLiteral("total_penalties"))));
    } catch (const std::exception &e) {
        repo::logFailure(QStringLiteral("Error getting cycle student penalties: "), e);
    }
    return out;
}

// Looks the row up by session and student, then inserts or updates it. It opens no transaction, so
// a caller saving several rows must supply one. An update replaces state, deduction and note
// together, which means that passing a null note erases the stored one.
qint64 upsertAttendanceRow(Database &db, qint64 sessionId, qint64 studentId, const QString &stateCode,
                           const QString &note, double deduction)
{
    // Only a null string becomes SQL NULL; an empty, non-null note is stored as empty text.
    const QVariant noteValue = note.isNull() ? QVariant() : QVariant(note);
    const QVariant found =
        db.scalar(QStringLiteral("SELECT id FROM attendance WHERE session_id = ? AND student_id = ? LIMIT 1"),
                  {sessionId, studentId});
    if (found.isNull()) {
        db.execute(QStringLiteral(
                       "INSERT INTO attendance (session_id, student_id, state_code, penalty_applied, notes) "
                       "VALUES (?, ?, ?, ?, ?)"),
                   {sessionId, studentId, stateCode, deduction, noteValue});
        // Must be read right after the insert, before anything else inserts on the same
        // connection.
        return db.lastInsertRowId();
    }
    db.execute(
        QStringLiteral("UPDATE attendance SET state_code = ?, penalty_applied = ?, notes = ? WHERE id = ?"),
        {stateCode, deduction, noteValue, found});
    return found.toLongLong();
}

qint64 AttendanceRepository::upsertAttendance(qint64 sessionId, qint64 studentId, const QString &stateCode,
                                              const QString &note, double deduction)
{
    return guarded(QStringLiteral("Error upserting attendance: "), qint64(-1), [&] {
        return upsertAttendanceRow(*m_db, sessionId, studentId, stateCode, note, deduction);
    });
}

bool AttendanceRepository::saveSessionAttendance(qint64 sessionId, const QMap<qint64, QString> &notes,
                                                 const QMap<qint64, double> &deductions,
                                                 const QMap<qint64, QString> &states)
{
    // One transaction: a refused student leaves the session as it was, never half saved.
    return guarded(QStringLiteral("Error upserting attendance: "), false, [&] {
        m_db->transaction([&](Database &tx) {
            // Students who already have a row in the session but are not in the map keep that row
            // unchanged; nothing is deleted here.
            for (auto it = states.cbegin(); it != states.cend(); ++it) {
                const QString state = it.value().isNull() ? QStringLiteral("P") : it.value();
                // For a missing key, notes.value gives a null string, which is stored as NULL.
                // Saving a sheet again without a student's note therefore clears the earlier one.
                // The write has to go through tx to belong to the transaction.
                upsertAttendanceRow(tx, sessionId, it.key(), state, notes.value(it.key()),
                                    deductions.value(it.key(), 0.0));
            }
        });
        return true;
    });
}

QList<CycleAttendanceSummary> AttendanceRepository::getStudentAttendanceSummaries(qint64 classroomId,
                                                                                  qint64 studentId)
{
    return guarded(
        QStringLiteral("Error getting student attendance summaries: "), QList<CycleAttendanceSummary>(), [&] {
            const Rows cls =
                m_db->query(QStringLiteral("SELECT id, school_year_id FROM classroom WHERE id = ? LIMIT 1"),
                            {classroomId});
            const QVariant yearId =
                cls.isEmpty() ? QVariant() : cls.first().value(QStringLiteral("school_year_id"));
            Rows cycles;
            // In SQL a comparison with a NULL year is never true, so a class without a year, or an
            // unknown class, is looked up by its own id alone.
            if (yearId.isNull())
                cycles = m_db->query(
                    QStringLiteral("SELECT * FROM cycle WHERE classroom_id = ? ORDER BY cycle_number ASC"),
                    {classroomId});
            else
                cycles = m_db->query(
                    QStringLiteral("SELECT * FROM cycle WHERE classroom_id = ? OR "
                                   "(classroom_id IS NULL AND school_year_id = ?) ORDER BY cycle_number ASC"),
                    {classroomId, yearId});
            // When the class has no cycles at all, the list starts from every cycle in the table.
            if (cycles.isEmpty())
                cycles = m_db->query(QStringLiteral("SELECT * FROM cycle ORDER BY cycle_number ASC"));

            QList<CycleAttendanceSummary> entries;
            // Maps a cycle id to its position in entries. Positions hold because entries are only
            // appended while counting; the sort must come after the last use of this index.
            QHash<qint64, qsizetype> index;
            for (const Row &c : std::as_const(cycles)) {
                CycleAttendanceSummary s = summaryFor(c);
                index.insert(s.cycleId, entries.size());
                entries.append(s);
            }
            // Grouped by the raw state_code, so variants in case or spacing arrive as separate
            // rows and are merged only after the normalisation below.
            const Rows counts =
                m_db->query(QStringLiteral("SELECT s.cycle_id, a.state_code, COUNT(a.id) AS count "
                                           "FROM attendance a JOIN session s ON a.session_id = s.id "
                                           "WHERE a.student_id = ? GROUP BY s.cycle_id, a.state_code"),
                            {studentId});
            for (const Row &row : counts) {
                // Sessions that belong to no cycle have nowhere to be counted and are skipped.
                const auto cycleId = rows::tolerantOptionalInt(row.value(QStringLiteral("cycle_id")));
                if (!cycleId)
                    continue;
                const QString code =
                    rows::tolerantText(row.value(QStringLiteral("state_code"))).toUpper().trimmed();
                const qint64 count = rows::tolerantInt(row.value(QStringLiteral("count")));
                // The student has roll calls in a cycle outside the list, so that cycle is loaded
                // and appended on demand. If its row no longer exists, the counts are dropped.
                if (!index.contains(*cycleId)) {
                    const Rows other =
                        m_db->query(QStringLiteral("SELECT * FROM cycle WHERE id = ? LIMIT 1"), {*cycleId});
                    if (other.isEmpty())
                        continue;
                    index.insert(*cycleId, entries.size());
                    entries.append(summaryFor(other.first()));
                }
                // Taken after the possible append above, because appending can move the elements
                // and leave an earlier reference dangling.
                CycleAttendanceSummary &s = entries[index.value(*cycleId)];
                if (qint64 *field = countOf(s, code))
                    *field += count; // " p" and "P" rows both count as P
                // Unlisted codes count here too: three "P" and one "X" give present 3 and total 4,
                // so the total can exceed the sum of the seven counters.
                s.total += count;
            }
            // Cycles appended while counting sit at the end until this sort. Being stable, it
            // keeps the class's own cycles ahead of those when the numbers are equal.
            std::stable_sort(entries.begin(), entries.end(),
                             [](const CycleAttendanceSummary &a, const CycleAttendanceSummary &b) {
                                 return a.cycleNumber < b.cycleNumber;
                             });
            return entries;
        });
}

} // namespace zoz::data

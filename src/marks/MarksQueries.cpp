/*
 * Reads attendance for a whole cycle and writes conceptual marks, using SQL for the reads and the
 * evaluation repository for the writes. The deductions are not computed in SQL: the stored codes
 * are loaded into an in-memory attendance register, and registerFigures does the counting student
 * by student. That register needs its scale, sessions and states filled before any figure is asked
 * of it.
 */
#include "marks/MarksQueries.h"

#include "data/repositories/EvaluationRepository.h"
#include "data/repositories/RepositorySupport.h"
#include "data/repositories/StudentNumbering.h"
#include "data/sql/Database.h"
#include "domain/cycles/AttendanceRegister.h"
#include "domain/cycles/DeductionScale.h"
#include "domain/marks/ConceptualRules.h"
#include "domain/school/RowReaders.h"

#include <stdexcept>

namespace zoz::marks {

QSet<qint64> absentStudentIds(data::Database &db, qint64 cycleId)
{
    QSet<qint64> out;
    const data::Rows rows = db.query(QStringLiteral("SELECT DISTINCT a.student_id FROM attendance a "
                                                    "JOIN session s ON s.id = a.session_id "
                                                    "WHERE s.cycle_id = ? AND a.state_code = 'A' "
                                                    "AND a.student_id IS NOT NULL"),
                                     {cycleId});
    for (const data::Row &row : rows)
        out.insert(row.value(QStringLiteral("student_id")).toLongLong());
    return out;
}

QMap<qint64, double> behaviourDeductions(data::Database &db, qint64 cycleId,
                                         const QMap<QString, double> &savedScale, const QString &level,
                                         const std::optional<QList<qint64>> &studentIds)
{
    using data::rows::tolerantInt;
    cycles::AttendanceRegisterData reg;
    reg.level = level;
    // An empty map means that nothing was saved for the level, so it is passed as no scale at all
    // rather than as a scale without codes.
    const std::optional<cycles::LevelDeductions> saved =
        savedScale.isEmpty() ? std::nullopt : std::optional<cycles::LevelDeductions>(savedScale);
    const cycles::PenaltyScaleCache noEdits;
    for (const char *code : {"A", "R", "M", "SD", "ST", "AV"}) {
        const QString c = QString::fromLatin1(code);
        reg.deductions.insert(c, cycles::attendancePenaltyFor(c, level, saved, noEdits));
    }
    for (const data::Row &row : db.query(QStringLiteral("SELECT id FROM session WHERE cycle_id = ? "
                                                        "ORDER BY session_number ASC, id ASC"),
                                         {cycleId}))
        reg.sessions.append({tolerantInt(row.value(QStringLiteral("id"))), std::nullopt, QString()});
    // A roll call row with a null state is read as 'P'.
    QString sql = QStringLiteral("SELECT a.student_id, a.session_id, COALESCE(a.state_code, 'P') AS code "
                                 "FROM attendance a JOIN session s ON s.id = a.session_id "
                                 "WHERE s.cycle_id = ? AND a.student_id IS NOT NULL");
    data::Args args{cycleId};
    // No list reads every student of the cycle, whereas an empty list matches nobody and gives an
    // empty result. The ids travel as one argument that json_each unpacks, so the statement has
    // one placeholder for them however many there are.
    if (studentIds) {
        sql += QStringLiteral(" AND a.student_id IN (SELECT value FROM json_each(?))");
        args.append(data::repo::idList(*studentIds));
    }
    for (const data::Row &row : db.query(sql, args))
        reg.states[tolerantInt(row.value(QStringLiteral("student_id")))].insert(
            tolerantInt(row.value(QStringLiteral("session_id"))),
            data::rows::tolerantText(row.value(QStringLiteral("code"))));
    // Only students with at least one attendance row get an entry, so a caller must read a missing
    // key as a deduction of 0.
    QMap<qint64, double> out;
    for (auto it = reg.states.cbegin(); it != reg.states.cend(); ++it) {
        cycles::RegisterStudent student;
        student.id = it.key();
        out.insert(it.key(), cycles::registerFigures(reg, student).deductions);
    }
    return out;
}

void saveConceptualEvals(data::Database &db, data::EvaluationRepository &evaluations, qint64 cycleId,
                         const QList<data::ConceptualEval> &records)
{
    db.transaction([&](data::Database &) {
        for (const data::ConceptualEval &r : records) {
            // A score that was not entered is stored as 0, and the total is worked out again here
            // from the two scores instead of being taken from the record.
            const double notebook = r.notebookScore.value_or(0.0);
            const double oral = r.question1Score.value_or(0.0);
            // The repository reports failure by a negative result, which would let the transaction
            // carry on; the exception is what stops it.
            if (evaluations.upsertConceptualEval(cycleId, r.studentId, notebook, oral,
                                                 conceptualTotal(notebook, oral)) < 0)
                throw std::runtime_error("conceptual eval upsert failed for one student");
        }
    });
}

} // namespace zoz::marks

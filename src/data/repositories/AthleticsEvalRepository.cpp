/*
 * Stores the athletics marks of a cycle in two tables with the same columns, one summative and one
 * diagnostic. Marks arrive by two paths: saveGrid reads typed performances, scores them and
 * replaces the rows student by student, while saveEnduranceRunMark writes one mark that is already
 * scored. Each row written points at the cycle's reference row, which scaleRowOf finds or creates
 * in the same transaction. The read and the grid saves turn a failure into a neutral result;
 * saveEnduranceRunMark lets it out to the caller.
 */
#include "data/repositories/AthleticsEvalRepository.h"

#include "domain/athletics/OfficialAthleticsScale.h"
#include "domain/athletics/RunTime.h"
#include "data/repositories/RepositorySupport.h"
#include "data/sql/Database.h"
#include "domain/marks/MarkRules.h"
#include "domain/school/SchoolLevel.h"

#include <algorithm>

namespace zoz::data {

using repo::guarded;

namespace {

// The endurance run of the official scale (1000 m boys, 600 m girls), named any way the scale reads.
bool isEnduranceRun(const QString &eventName)
{
    // The gender is fixed because the question is about the event, not about a student: one key is
    // enough to compare.
    return athletics::OfficialAthleticsScale::eventKey(eventName, QStringLiteral("M")) == u"1000m";
}

} // namespace

AthleticsEvalRepository::AthleticsEvalRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{}

qint64 AthleticsEvalRepository::scaleRowOf(Database &tx, qint64 cycleId, const QString &eventName,
                                           const QString &schoolLevel, const QString &measureType)
{
    // The cycle alone is the key: once a row exists, the event, level and measure type passed here
    // are ignored and the row is not updated.
    const QVariant found =
        tx.scalar(QStringLiteral("SELECT id FROM athletics_bareme WHERE cycle_id = ? LIMIT 1"), {cycleId});
    if (!found.isNull())
        return found.toLongLong();
    // The fixed "M" does not affect the marks: saveGrid scores with each student's own gender and
    // does not read this row.
    return tx.insert(QStringLiteral("athletics_bareme"), {{QStringLiteral("cycle_id"), cycleId},
                                                          {QStringLiteral("event_name"), eventName},
                                                          {QStringLiteral("level"), schoolLevel},
                                                          {QStringLiteral("gender"), QStringLiteral("M")},
                                                          {QStringLiteral("measure_type"), measureType},
                                                          {QStringLiteral("max_score"), 6.0}});
}

std::optional<double> AthleticsEvalRepository::readPerformance(const QString &typed)
{
    return athletics::readPerformance(typed);
}

QList<AthleticsEval>
AthleticsEvalRepository::getAthleticsEvals(qint64 cycleId, const std::optional<QList<qint64>> &studentIds)
{
    // A failed read gives an empty list, just as a cycle without marks does.
    return guarded(QStringLiteral("Error fetching athletics evals for cycle: "), QList<AthleticsEval>(), [&] {
        QString sql = QStringLiteral("SELECT * FROM athletics_eval WHERE cycle_id = ?");
        Args args{cycleId};
        // The ids travel as one JSON argument, so the statement has one placeholder however many
        // there are. An empty list matches no row, whereas no list at all means the whole cycle.
        if (studentIds) {
            sql += QStringLiteral(" AND student_id IN (SELECT value FROM json_each(?))");
            args.append(repo::idList(*studentIds));
        }
        QList<AthleticsEval> out;
        for (const Row &row : m_db->query(sql, args))
            out.append(AthleticsEval::fromRow(row));
        return out;
    });
}

// A null collectiveScores is what marks the diagnostic grid. The table name is joined into the SQL
// because a name cannot be bound; both callers pass a constant.
bool AthleticsEvalRepository::saveGrid(const QString &table, qint64 cycleId, const QString &schoolLevel,
                                       const QMap<qint64, double> *collectiveScores,
                                       const QMap<qint64, QString> &performances, const QString &eventName,
                                       const QList<StudentRecord> &students,
                                       const QMap<qint64, double> &individualScores)
{
    const bool summative = collectiveScores != nullptr;
    const double motorMax = marks::motorMaxForLevel(schoolLevel);
    const bool enduranceRun = summative && isEnduranceRun(eventName);
    m_db->transaction([&](Database &tx) {
        // Runs before any student is looked at, so the reference row exists even after a save that
        // writes no mark.
        const qint64 scaleId = scaleRowOf(tx, cycleId, eventName, schoolLevel);
        // The diagnostic grid carries no collective score: a stored one stays as it is.
        QMap<qint64, double> storedCollective;
        // Must be read before the loop, which deletes the rows that hold these scores.
        if (!summative) {
            for (const Row &row : tx.query(QStringLiteral("SELECT student_id, collective_score FROM ") +
                                               table + QStringLiteral(" WHERE cycle_id = ?"),
                                           {cycleId}))
                storedCollective.insert(row.value(QStringLiteral("student_id")).toLongLong(),
                                        row.value(QStringLiteral("collective_score")).toDouble());
        }
        // One statement per kind of row, prepared once and bound per row.
        Statement remove = tx.prepare(QStringLiteral("DELETE FROM ") + table +
                                      QStringLiteral(" WHERE cycle_id = ? AND student_id = ?"));
        // Delete then insert replaces a student's row without needing a unique key on the table.
        Statement insert = tx.prepare(QStringLiteral("INSERT INTO ") + table +
                                      QStringLiteral(" (student_id, cycle_id, bareme_id, performance_value, "
                                                     "individual_score, collective_score, total_score) "
                                                     "VALUES (?, ?, ?, ?, ?, ?, ?)"));
        for (const StudentRecord &student : students) {
            // Without an id there is no row to find or write.
            if (!student.id)
                continue;
            const qint64 id = *student.id;
            const QString typed = performances.value(id);
            // Three outcomes: a readable value replaces the row, a blank deletes it, and other
            // text, "0" included, leaves it alone. A student missing from the map reads as blank,
            // so passing him without his performance deletes his row.
            auto value = readPerformance(typed);
            // A text that is no performance is a slip the save reported: the stored row stays.
            if (!value && !typed.trimmed().isEmpty())
                continue;
            // Only this grid's students: the other classes of the cycle keep their marks.
            remove.run(cycleId, id);
            if (!value)
                continue;
            // From 60 up the value is taken as plain seconds and converted before scoring and
            // storing: 205 becomes 3.25, for 3 min 25 s. A smaller one, such as 3.25, is taken as
            // already in that form.
            if (enduranceRun && *value >= 60)
                value = athletics::secondsToMinSec(*value);
            // Tested with contains so that a given score of 0 is kept and not replaced by the
            // official scale's.
            const double individual =
                individualScores.contains(id)
                    ? individualScores.value(id)
                    : athletics::OfficialAthleticsScale::scoreFor(
                          eventName, student.gender.value_or(QString()), schoolLevel, *value);
            const double collective =
                summative ? collectiveScores->value(id, 0.0) : storedCollective.value(id, 0.0);
            // Only the total is capped; the two parts are stored as they are. With a maximum of
            // 14, 9.5 and 6 would give 14, not 15.5. In the diagnostic grid the collective score
            // is carried over but not added.
            const double total = summative ? std::clamp(individual + collective, 0.0, motorMax) : individual;
            insert.run(id, cycleId, scaleId, *value, individual, collective, total);
        }
    });
    // Also true when every student was skipped; a failure leaves as an exception, which guarded
    // turns into false in the two callers.
    return true;
}

bool AthleticsEvalRepository::saveAthleticsEvals(qint64 cycleId, const QString &schoolLevel,
                                                 const QMap<qint64, double> &collectiveScores,
                                                 const QMap<qint64, QString> &performances,
                                                 const QString &eventName,
                                                 const QList<StudentRecord> &students,
                                                 const QMap<qint64, double> &individualScores)
{
    return guarded(QStringLiteral("Error saving athletics evals for cycle: "), false, [&] {
        return saveGrid(QStringLiteral("athletics_eval"), cycleId, schoolLevel, &collectiveScores,
                        performances, eventName, students, individualScores);
    });
}

bool AthleticsEvalRepository::saveAthleticsDiagnosticEvals(qint64 cycleId, const QString &schoolLevel,
                                                           const QMap<qint64, QString> &performances,
                                                           const QString &eventName,
                                                           const QList<StudentRecord> &students)
{
    return guarded(QStringLiteral("Error saving athletics diagnostic evals for cycle: "), false, [&] {
        // The null pointer selects the diagnostic rules, and the empty map means that the official
        // scale scores every performance.
        return saveGrid(QStringLiteral("athletics_diagnostic_eval"), cycleId, schoolLevel, nullptr,
                        performances, eventName, students, {});
    });
}

void AthleticsEvalRepository::saveEnduranceRunMark(const EnduranceRunMark &mark)
{
    // Any type other than "diagnostic" goes to the summative table.
    const QString table = mark.evalType == u"diagnostic" ? QStringLiteral("athletics_diagnostic_eval")
                                                         : QStringLiteral("athletics_eval");
    const QString level = levelOrTc(mark.schoolLevel);
    m_db->transaction([&](Database &tx) {
        // A time of 0 or less counts as no time. The return leaves the lambda normally, so the
        // deletion is committed, and no reference row is created for it.
        if (!mark.totalTimeSec || *mark.totalTimeSec <= 0) {
            tx.remove(table, QStringLiteral("cycle_id = ? AND student_id = ?"),
                      {mark.cycleId, mark.studentId});
            return;
        }
        const qint64 scaleId =
            scaleRowOf(tx, mark.cycleId, QStringLiteral("Course en Durée"), level, QStringLiteral("time"));
        // Replace acts on a conflict with a unique key, so one row per student and cycle depends
        // on the table having such a key. The scores are written as given, without the cap of
        // saveGrid, and a stored collective score is overwritten, in the diagnostic table too.
        tx.insert(table,
                  {{QStringLiteral("student_id"), mark.studentId},
                   {QStringLiteral("cycle_id"), mark.cycleId},
                   {QStringLiteral("bareme_id"), scaleId},
                   {QStringLiteral("performance_value"), athletics::secondsToMinSec(*mark.totalTimeSec)},
                   {QStringLiteral("collective_score"), mark.collectiveScore},
                   {QStringLiteral("individual_score"), mark.individualScore},
                   {QStringLiteral("total_score"), mark.totalScore}},
                  OnConflict::Replace);
    });
}

} // namespace zoz::data

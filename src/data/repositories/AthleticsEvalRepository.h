#pragma once

#include "domain/school/AthleticsEval.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>

#include <memory>
#include <optional>

namespace zoz::data {

class Database;

// What a timed endurance run gives its athletics mark, already scored (the summative grid's rule).
struct EnduranceRunMark
{
    QString evalType; // "bilan" or "diagnostic"
    qint64 cycleId = 0;
    qint64 studentId = 0;
    QString schoolLevel;                // the student's class level
    std::optional<double> totalTimeSec; // none for a run that does not count: the row goes
    double individualScore = 0;         // the product of the time
    double collectiveScore = 0;         // the motor part
    double totalScore = 0;
};

// The athletics marks of a cycle (summative and diagnostic), scored by the official scale, on
// the connection it was built with. A save replaces the rows of the given students only (a cycle
// is shared by every class of the year), in one transaction. Failures are logged and give the
// neutral result.
class AthleticsEvalRepository
{
public:
    explicit AthleticsEvalRepository(std::shared_ptr<Database> db);

    // Every row of the cycle, or those of the given students only.
    QList<AthleticsEval> getAthleticsEvals(qint64 cycleId,
                                           const std::optional<QList<qint64>> &studentIds = std::nullopt);
    // The students' id and gender are used; a student whose performance is blank loses his row,
    // one whose typed text cannot be read keeps the stored one. A student's individual score is the given one
    // (the grid's: official or custom scale), else the official scale's. The total is capped at the level's
    // motor maximum. Inside a caller's transaction it joins it as a savepoint.
    bool saveAthleticsEvals(qint64 cycleId, const QString &schoolLevel,
                            const QMap<qint64, double> &collectiveScores,
                            const QMap<qint64, QString> &performances, const QString &eventName,
                            const QList<StudentRecord> &students,
                            const QMap<qint64, double> &individualScores = {});
    bool saveAthleticsDiagnosticEvals(qint64 cycleId, const QString &schoolLevel,
                                      const QMap<qint64, QString> &performances, const QString &eventName,
                                      const QList<StudentRecord> &students);

    // The run's row of athletics_eval ("bilan") or athletics_diagnostic_eval ("diagnostic"),
    // replacing the student's row of the cycle: the time in the minutes.seconds form and the
    // given scores; the reference row is the cycle's own. A mark without a time deletes the
    // student's row, as a summative save without a performance does. Throws, so that a caller's
    // transaction rolls back whole.
    void saveEnduranceRunMark(const EnduranceRunMark &mark);

    // A typed performance ("12,40", "12.4", "3:25" for 3 min 25 s kept as 3.25); none when it
    // is blank, unreadable or not above 0.
    static std::optional<double> readPerformance(const QString &text);

    // The athletics_bareme row the cycle's results point at: the cycle's first, else a new one
    // without tiers. Runs on the given connection (a transaction's).
    static qint64 scaleRowOf(Database &db, qint64 cycleId, const QString &eventName,
                             const QString &schoolLevel,
                             const QString &measureType = QStringLiteral("distance"));

private:
    bool saveGrid(const QString &table, qint64 cycleId, const QString &schoolLevel,
                  const QMap<qint64, double> *collectiveScores, const QMap<qint64, QString> &performances,
                  const QString &eventName, const QList<StudentRecord> &students,
                  const QMap<qint64, double> &individualScores);

    std::shared_ptr<Database> m_db;
};

} // namespace zoz::data

#pragma once

#include "domain/school/Classroom.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::data {
class Database;
}

namespace zoz::reports {

// The reads of the analytic reports. Each throws data::SqlError on failure.

// ---- Detailed cycle report -------------------------------------------------------------------
// A school year id of 0 reads every year.

// The levels of the non-archived classes, in order, without empty ones.
QStringList cycleReportLevels(data::Database &db, qint64 schoolYearId);
// The non-archived classes of the level by name.
QList<data::Classroom> cycleReportClasses(data::Database &db, const QString &level, qint64 schoolYearId);
// Every student of the class, exempted ones included, by name.
QList<data::StudentRecord> cycleReportStudents(data::Database &db, qint64 classroomId);

struct ConceptualParts
{
    std::optional<double> notebook;
    std::optional<double> test;
};
// The conceptual records of the cycle for the class's students who are not exempted.
QList<ConceptualParts> cycleReportConceptual(data::Database &db, qint64 cycleId, qint64 classroomId);

// The results of the cycle below are those of the students of the level's non-archived classes.
struct EnduranceRun
{
    QString evalType;
    QString gender;
    std::optional<double> totalSeconds;
    std::optional<double> regularityGap;
    std::optional<qint64> stops;
};
QList<EnduranceRun> cycleReportEnduranceRuns(data::Database &db, qint64 cycleId, const QString &level);

struct GymRating
{
    qint64 studentId = 0;
    QString elementId;
    QString mastery;
};
QList<GymRating> cycleReportGymRatings(data::Database &db, qint64 cycleId, const QString &level);

struct GymRoutineScores
{
    double difficulty = 0;
    double families = 0;
    double execution = 0;
};
QList<GymRoutineScores> cycleReportGymRoutines(data::Database &db, qint64 cycleId, const QString &level);

struct ReportCriterion
{
    std::optional<qint64> id;
    QString label;
    QString type;
};
// The cycle's own criteria at the level, by id; without any, those saved without a level (every
// criterion of the cycle for an empty level).
QList<ReportCriterion> cycleReportCriteria(data::Database &db, qint64 cycleId, const QString &level);
// The shared criteria whose sport holds the name (a literal text, "%" and "_" included) at the
// level (every level for an empty one); none for an empty sport.
QList<ReportCriterion> cycleReportCommonCriteria(data::Database &db, const QString &sportName,
                                                 const QString &level);

// One result with what its summative sub-criterion gives (diagnostic picks hold that id too).
struct CriterionResult
{
    QString selectedLevel; // diagnostic results only
    std::optional<int> practiceLevel;
    std::optional<qint64> criterionId;
    QString criterionLabel;
    QString criterionType;
};
enum class ResultSide { diagnostic, summative };
QList<CriterionResult> cycleReportResults(data::Database &db, ResultSide side, qint64 cycleId,
                                          const QString &level);

// ---- end of the detailed cycle report ---------------------------------------------------------

} // namespace zoz::reports

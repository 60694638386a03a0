#pragma once

#include "domain/assessment/AssessmentEvalState.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/CourseDureeEval.h"
#include "domain/school/GymRoutineEval.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zoz::assessment {

// How a cycle's sport is assessed on the summative grid. Gymnastics wins over the others; a
// sport that is an endurance run without being athletics keeps the criteria scores but gets the
// endurance columns.
struct ActivityKind
{
    bool gymnastics = false;
    bool athletics = false;
    bool endurance = false;

    static ActivityKind of(const QString &sportName);
    // Scored as a run: product plus regularity, stops and the kept criteria.
    bool scoredAsEndurance() const { return athletics && endurance; }
    SportFamily family() const
    {
        if (gymnastics)
            return SportFamily::gymnastics;
        if (scoredAsEndurance())
            return SportFamily::endurance;
        return athletics ? SportFamily::athletics : SportFamily::criteria;
    }
    bool operator==(const ActivityKind &) const = default;
};

// "Activité EPS" for an empty name, "Course de durée" for the runs, else the name.
QString displayActivityName(const QString &sportName);

struct ScoreColumn
{
    enum class Kind {
        performance,
        stops,
        lap,
        speed,
        profile,
        subCriterion,
        first,
        second,
        total,
        routine,
        difficulty,
        composition,
        execution,
        finalMark
    };
    Kind kind = Kind::first;
    QString header;    // first header row
    QString subHeader; // second header row
    int width = 80;
    qint64 criterionId = 0;
    qint64 subCriterionId = 0;
    double points = 0.0;
    bool lastOfCriterion = false;
    // What a criterion column's header shows: the chip ("MOTEUR", "INDIV" or "COLL", orange when
    // collective), the criterion's and the sub-criterion's labels.
    QString chip{};
    bool collective = false;
    QString criterionLabel{};
    QString subCriterionLabel{};
};

// Everything a score row reads.
struct ScoreInputs
{
    ActivityKind kind;
    QString sportName;
    QString level = QStringLiteral("TC"); // one of the six levels
    AssessmentEvalState marks;
    QMap<qint64, QString> attendanceCodes;
    QSet<qint64> incompleteStudentIds;
    QMap<qint64, QString> performances;
    QMap<qint64, endurance::CourseDureeEval> enduranceResults;
    std::optional<endurance::CourseDureeConfig> enduranceConfig;
    QMap<qint64, data::GymRoutineEval> gymEvals;
    // The athletic points of a student's performance.
    std::function<double(const data::StudentRecord &)> productOf;
};

// The criteria shown, in order: the non-collective ones first, each part by id; in an endurance
// grid without those the run scores.
QList<data::AssessmentCriterion> shownCriteria(const ScoreInputs &in);
// A criterion's sub-criteria by practice level.
QList<data::AssessmentSubCriterion> subCriteriaOf(const ScoreInputs &in, qint64 criterionId);
// The lap columns: the boys' laps of the configuration, 5 without one.
int lapColumnCount(const ScoreInputs &in);

// The points a run keeps for its stops: the maximum less the deduction per stop, never below 0
// (4 and 1 without a configuration).
double stopsPoints(const std::optional<endurance::CourseDureeConfig> &config, qint64 stopsCount);

// The columns of the score part for the family, with their two header rows and widths. A
// criterion without sub-criteria gets no column.
QList<ScoreColumn> scoreColumns(const ScoreInputs &in);
int scorePartWidth(const QList<ScoreColumn> &columns);

struct ScoreRow
{
    bool notAssessable = false;
    QString statusCode; // the code shown in a row that is not assessable
    bool performanceRequired = false;
    double first = 0.0;  // product or individual score
    double second = 0.0; // motor or collective score
    double total = 0.0;
    double totalMax = 12.0;
    QMap<qint64, qint64> chosenSubCriterion; // criterion id -> sub-criterion id
    QSet<qint64> missingCriteria;            // flagged for a student reported as not evaluated
};

// What every row of one rebuild shares: the shown criteria and their ordered sub-criteria.
struct ScoreLayout
{
    QList<data::AssessmentCriterion> criteria;
    QList<QList<data::AssessmentSubCriterion>> subCriteria; // by criterion, as criteria
    ScoreParts parts;                                       // every sub-criterion's part
};
ScoreLayout scoreLayout(const ScoreInputs &in);

// The motor part of an athletics row (its second score): the criteria's total, or for a run the
// regularity, the stops and the first marked level of each shown criterion.
double athleticsMotorScore(const ScoreInputs &in, const ScoreLayout &layout, qint64 studentId,
                           const StudentMarks &marks);

ScoreRow scoreRow(const ScoreInputs &in, const ScoreLayout &layout, const data::StudentRecord &student);
// The same with the student's marks already read (marksByStudent).
ScoreRow scoreRow(const ScoreInputs &in, const ScoreLayout &layout, const data::StudentRecord &student,
                  const StudentMarks &marks);
ScoreRow scoreRow(const ScoreInputs &in, const data::StudentRecord &student);

// The text of one cell of a row.
QString scoreCellText(const ScoreInputs &in, const ScoreColumn &column, const ScoreRow &row,
                      const data::StudentRecord &student);

} // namespace zoz::assessment

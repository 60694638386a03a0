/*
 * Runs the SQL reads behind the detailed cycle report and turns the rows into plain structs that
 * the report then counts. Nothing is kept between calls: each function takes the database, binds
 * its filters as values and returns a fresh list. Optional filters are written as "column = ? OR ?
 * = 0" (or an empty text), so the same value is bound twice and 0 or an empty text switches the
 * filter off. The reads by level share one join fragment, which expects the result table under the
 * alias r. Row order is part of the result, since the report lets a later rating replace an
 * earlier one and keeps the first criterion of a label.
 */
#include "analytics/AnalyticsQueries.h"

#include "data/sql/Database.h"
#include "domain/school/RowReaders.h"

namespace zoz::reports {

// ---- Detailed cycle report -------------------------------------------------------------------

namespace {

using data::rows::tolerantInt;
using data::rows::tolerantOptionalDouble;
using data::rows::tolerantOptionalInt;
using data::rows::tolerantText;

// Joins a result table (alias r) to the students of the level's non-archived classes; binds the
// level twice, then the cycle id twice.
const QString kLevelStudents = QStringLiteral(
    " JOIN student s ON s.id = r.student_id JOIN classroom cl ON cl.id = s.classroom_id "
    "WHERE (cl.level = ? OR ? = '') AND COALESCE(cl.is_archived, 0) = 0 AND (r.cycle_id = ? OR ? = 0)");

// Must follow the order of the placeholders in kLevelStudents, and no query that uses it may add a
// placeholder of its own before or after without extending this list. With an empty level and
// cycle 7 the level test is true for each class and only r.cycle_id = 7 still filters.
data::Args levelCycleArgs(const QString &level, qint64 cycleId)
{
    return {level, level, cycleId, cycleId};
}

// Both criterion tables go through here, so a query passed in has to select the columns id, label
// and type under these names. Labels and types are handed on as read; blanks and duplicates are
// left to the caller.
QList<ReportCriterion> readCriteria(const data::Rows &rows)
{
    QList<ReportCriterion> out;
    for (const data::Row &row : rows)
        out.append({tolerantOptionalInt(row.value(QStringLiteral("id"))),
                    tolerantText(row.value(QStringLiteral("label"))),
                    tolerantText(row.value(QStringLiteral("type")))});
    return out;
}

// Makes a text match itself inside a LIKE pattern; it works only with a query that declares the
// backslash as its ESCAPE character.
QString escapeLike(QString text)
{
    // The backslash goes first. Done last, it would double the ones just added before "%" and "_",
    // and those would act as wildcards again. "5_5" becomes "5\_5".
    text.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    text.replace(QLatin1Char('%'), QStringLiteral("\\%"));
    text.replace(QLatin1Char('_'), QStringLiteral("\\_"));
    return text;
}

} // namespace

// The year is bound twice so that 0 reads each year. A class whose archive flag is NULL counts as
// not archived.
QStringList cycleReportLevels(data::Database &db, qint64 schoolYearId)
{
    QStringList out;
    const data::Rows rows =
        db.query(QStringLiteral("SELECT DISTINCT level FROM classroom WHERE COALESCE(is_archived, 0) = 0 "
                                "AND (school_year_id = ? OR ? = 0) ORDER BY level ASC"),
                 {schoolYearId, schoolYearId});
    for (const data::Row &row : rows) {
        // Trimming comes before the test, so a level made only of spaces is dropped like an empty
        // one.
        const QString level = tolerantText(row.value(QStringLiteral("level"))).trimmed();
        if (!level.isEmpty())
            out.append(level);
    }
    return out;
}

// Unlike the reads by cycle, the level has no off switch here: an empty one matches only classes
// stored with an empty level. The id breaks ties between classes of the same name and keeps the
// order stable.
QList<data::Classroom> cycleReportClasses(data::Database &db, const QString &level, qint64 schoolYearId)
{
    QList<data::Classroom> out;
    const data::Rows rows =
        db.query(QStringLiteral("SELECT * FROM classroom WHERE level = ? AND COALESCE(is_archived, 0) = 0 "
                                "AND (school_year_id = ? OR ? = 0) ORDER BY name ASC, id ASC"),
                 {level, schoolYearId, schoolYearId});
    for (const data::Row &row : rows)
        out.append(data::Classroom::fromRow(row));
    return out;
}

// Exempted students stay in because the attendance figures count them; the final marks remove them
// after this call.
QList<data::StudentRecord> cycleReportStudents(data::Database &db, qint64 classroomId)
{
    QList<data::StudentRecord> out;
    const data::Rows rows =
        db.query(QStringLiteral("SELECT * FROM student WHERE classroom_id = ? ORDER BY name ASC, id ASC"),
                 {classroomId});
    for (const data::Row &row : rows)
        out.append(data::studentFromRow(row));
    return out;
}

// Goes by class and not by level, so it has its own join and its own bind order: cycle, cycle,
// class. The exemption is tested in SQL, with NULL read as not exempted.
QList<ConceptualParts> cycleReportConceptual(data::Database &db, qint64 cycleId, qint64 classroomId)
{
    QList<ConceptualParts> out;
    const data::Rows rows =
        db.query(QStringLiteral("SELECT r.notebook_score, r.question1_score FROM conceptual_eval r "
                                "JOIN student s ON s.id = r.student_id "
                                "WHERE (r.cycle_id = ? OR ? = 0) AND s.classroom_id = ? "
                                "AND COALESCE(s.is_exempted, 0) = 0 ORDER BY r.id"),
                 {cycleId, cycleId, classroomId});
    // A score that is not there stays apart from a score of 0, which lets the marking rule tell
    // the two cases.
    for (const data::Row &row : rows)
        out.append({tolerantOptionalDouble(row.value(QStringLiteral("notebook_score"))),
                    tolerantOptionalDouble(row.value(QStringLiteral("question1_score")))});
    return out;
}

QList<EnduranceRun> cycleReportEnduranceRuns(data::Database &db, qint64 cycleId, const QString &level)
{
    QList<EnduranceRun> out;
    // The query text ends inside the WHERE clause after kLevelStudents, so only an ORDER BY or a
    // further AND can follow it.
    const data::Rows rows = db.query(
        QStringLiteral("SELECT r.eval_type, r.total_time_seconds, r.regularity_diff_sec, r.stops_count, "
                       "s.gender FROM course_duree_eval r") +
            kLevelStudents + QStringLiteral(" ORDER BY r.id"),
        levelCycleArgs(level, cycleId));
    // The struct is filled by position: gender comes second here although the query selects it
    // last. The two optional doubles have the same type, so swapping them would still compile.
    for (const data::Row &row : rows)
        out.append({tolerantText(row.value(QStringLiteral("eval_type"))),
                    tolerantText(row.value(QStringLiteral("gender"))),
                    tolerantOptionalDouble(row.value(QStringLiteral("total_time_seconds"))),
                    tolerantOptionalDouble(row.value(QStringLiteral("regularity_diff_sec"))),
                    tolerantOptionalInt(row.value(QStringLiteral("stops_count")))});
    return out;
}

QList<GymRating> cycleReportGymRatings(data::Database &db, qint64 cycleId, const QString &level)
{
    QList<GymRating> out;
    // The order by id matters: the report stores one mastery per student and element, and the last
    // row read wins.
    const data::Rows rows = db.query(
        QStringLiteral("SELECT r.student_id, r.element_id, r.mastery_level FROM gym_diagnostic_eval r") +
            kLevelStudents + QStringLiteral(" ORDER BY r.id"),
        levelCycleArgs(level, cycleId));
    for (const data::Row &row : rows)
        out.append({tolerantInt(row.value(QStringLiteral("student_id"))),
                    tolerantText(row.value(QStringLiteral("element_id"))),
                    tolerantText(row.value(QStringLiteral("mastery_level")))});
    return out;
}

QList<GymRoutineScores> cycleReportGymRoutines(data::Database &db, qint64 cycleId, const QString &level)
{
    QList<GymRoutineScores> out;
    // One entry per saved routine, without the student's id, so the caller can't group them by
    // student.
    const data::Rows rows =
        db.query(QStringLiteral("SELECT r.difficulty_score, r.specific_families_score, r.execution_score "
                                "FROM gym_routine_eval r") +
                     kLevelStudents + QStringLiteral(" ORDER BY r.id"),
                 levelCycleArgs(level, cycleId));
    for (const data::Row &row : rows)
        out.append({data::rows::tolerantDouble(row.value(QStringLiteral("difficulty_score"))),
                    data::rows::tolerantDouble(row.value(QStringLiteral("specific_families_score"))),
                    data::rows::tolerantDouble(row.value(QStringLiteral("execution_score")))});
    return out;
}

// Works in two steps: criteria saved for exactly this level, then, if there are none, the general
// ones. The two sets are never mixed.
QList<ReportCriterion> cycleReportCriteria(data::Database &db, qint64 cycleId, const QString &level)
{
    const QString select =
        QStringLiteral("SELECT id, label, type FROM assessment_criterion WHERE (cycle_id = ? OR ? = 0) AND ");
    // A blank level skips the first step, since there is nothing specific to look for.
    if (!level.trimmed().isEmpty()) {
        const QList<ReportCriterion> own = readCriteria(
            db.query(select + QStringLiteral("school_level = ? ORDER BY id"), {cycleId, cycleId, level}));
        if (!own.isEmpty())
            return own;
    }
    // The level is trimmed for this bind, so a level of spaces becomes empty too and makes the
    // last test true, which lets in the criteria of each level.
    return readCriteria(
        db.query(select + QStringLiteral("(school_level IS NULL OR school_level = '' OR ? = '') ORDER BY id"),
                 {cycleId, cycleId, level.trimmed()}));
}

QList<ReportCriterion> cycleReportCommonCriteria(data::Database &db, const QString &sportName,
                                                 const QString &level)
{
    // Without this return the pattern would be "%%", which matches any sport name that is not
    // NULL.
    if (sportName.trimmed().isEmpty())
        return {};
    const QString pattern = QLatin1Char('%') + escapeLike(sportName) + QLatin1Char('%');
    return readCriteria(
        db.query(QStringLiteral("SELECT id, label, type FROM common_assessment_criterion "
                                "WHERE sport_name LIKE ? ESCAPE '\\' AND (level = ? OR ? = '') "
                                "ORDER BY id"),
                 {pattern, level, level}));
}

// Builds one query for both sides: only the table and the first column differ, and the rows read
// back alike.
QList<CriterionResult> cycleReportResults(data::Database &db, ResultSide side, qint64 cycleId,
                                          const QString &level)
{
    // Summative and diagnostic picks alike hold the cycle's summative sub-criterion id; the
    // diagnostic tables number their rows apart and are never looked at.
    const bool diagnostic = side == ResultSide::diagnostic;
    // The summative side selects a constant empty text as selected_level, so the loop below can
    // read the same column names for both sides.
    const QString columns =
        (diagnostic ? QStringLiteral("r.selected_level") : QStringLiteral("'' AS selected_level")) +
        QStringLiteral(", sc.practice_level, c.id AS criterion_id, c.label, c.type");
    // LEFT joins keep a result whose sub-criterion or criterion no longer exists; its joined
    // columns are then NULL.
    const QString joins =
        QStringLiteral(" LEFT JOIN assessment_sub_criterion sc ON sc.id = r.sub_criterion_id"
                       " LEFT JOIN assessment_criterion c ON c.id = sc.criterion_id");
    const QString table = diagnostic ? QStringLiteral("diagnostic_eval") : QStringLiteral("assessment_eval");
    // SQL wants all joins before WHERE, so the shared fragment is cut in two and the criterion
    // joins go between the halves. The cut looks for the text " WHERE" with its leading space, so
    // kLevelStudents must keep that spelling, once. The placeholders all sit in the second half,
    // which leaves the bind order as it was.
    const QString studentJoin = kLevelStudents.left(kLevelStudents.indexOf(QStringLiteral(" WHERE")));
    const QString where = kLevelStudents.mid(kLevelStudents.indexOf(QStringLiteral(" WHERE")));
    const data::Rows rows =
        db.query(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") + table +
                     QStringLiteral(" r") + studentJoin + joins + where + QStringLiteral(" ORDER BY r.id"),
                 levelCycleArgs(level, cycleId));
    QList<CriterionResult> out;
    for (const data::Row &row : rows) {
        CriterionResult result;
        result.selectedLevel = tolerantText(row.value(QStringLiteral("selected_level")));
        // The level stays unset when there is none; the caller picks the value to count instead.
        if (const auto p = tolerantOptionalInt(row.value(QStringLiteral("practice_level"))))
            result.practiceLevel = int(*p);
        result.criterionId = tolerantOptionalInt(row.value(QStringLiteral("criterion_id")));
        result.criterionLabel = tolerantText(row.value(QStringLiteral("label")));
        const QString type = tolerantText(row.value(QStringLiteral("type")));
        // A result without a type, such as one whose criterion is gone, counts as individual.
        result.criterionType = type.isEmpty() ? QStringLiteral("individual") : type;
        out.append(result);
    }
    return out;
}

// ---- end of the detailed cycle report ---------------------------------------------------------

} // namespace zoz::reports

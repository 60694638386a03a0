/*
 * Reads the diagnostic results from the database and reduces them to counts of levels 1 to 4, per
 * criterion for a school level and per class for the comparison. readDiagnosticAnalytic passes
 * loadCriterionStats and loadClassStats to the shared readAnalyticReport, and both choose their
 * query by sport family: timed runs, gymnastics ratings or criterion picks. A base query ends in
 * its WHERE conditions, and levelScope or classScope appends the rest while filling the argument
 * list, so text and arguments must grow in the same order. Nothing here catches an exception from
 * a read.
 */
#include "analytics/AnalyticReportQueries.h"

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/sql/Database.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/gymnastics/GymStudentProfile.h"
#include "domain/reports/DiagnosticSheetRules.h"
#include "domain/reports/SummativeAnalytic.h"
#include "domain/school/GymRoutineEval.h"
#include "domain/school/SchoolLevel.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace zoz::reports {

namespace {

using assessment::SportFamily;

// Athletics has no query of its own here and is read through criterion picks, so the athletics
// labels in the switches below share the criteria branch.
SportFamily reportSportFamily(const QString &sportName)
{
    const SportFamily family = assessment::sportFamilyOf(sportName);
    return family == SportFamily::athletics ? SportFamily::criteria : family;
}

// Levels outside 1 to 4 are clamped and still counted: 0 goes to index 0, 3 to index 2 and 7 to
// index 3.
void count(DiagnosticLevelCounts &counts, int level)
{
    ++counts[size_t(std::clamp(level, 1, 4) - 1)];
}

std::optional<double> optionalReal(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

// The configured distance of the runner's gender for the cycle and level, read once each.
class EnduranceDistances
{
public:
    explicit EnduranceDistances(data::RepositoryHub &hub)
        : m_hub(hub)
    {}

    // The key joins cycle and level, as in "12|TC"; gender stays out of it because one
    // configuration holds both distances. A configuration edited after its first use is not read
    // again by the same object.
    double distanceFor(qint64 cycleId, const QString &level, const QString &gender)
    {
        const QString key = QString::number(cycleId) + u'|' + level;
        auto it = m_configs.find(key);
        if (it == m_configs.end())
            it = m_configs.insert(key, m_hub.courseDureeRepository()->getCourseDureeConfig(
                                           cycleId, level.isEmpty() ? std::nullopt : std::optional(level)));
        return double(data::isGirl(gender) ? it->distanceGirlsM : it->distanceBoysM);
    }

private:
    data::RepositoryHub &m_hub;
    QHash<QString, endurance::CourseDureeConfig> m_configs;
};

struct RunLevels
{
    int speed = 1;
    int regularity = 1;
    int stops = 1;
};

// Speed is metres per second times 3.6: 1500 m in 450 s gives 12 km/h. A missing or zero time
// gives 0 km/h and avoids the division; a missing lap spread is passed on as none, and a missing
// stop count becomes 0.
RunLevels runLevels(const data::Row &row, EnduranceDistances &distances)
{
    const std::optional<double> seconds = optionalReal(row.value(QStringLiteral("total_time_seconds")));
    const double distance = distances.distanceFor(row.value(QStringLiteral("cycle_id")).toLongLong(),
                                                  row.value(QStringLiteral("level")).toString(),
                                                  row.value(QStringLiteral("gender")).toString());
    const double kmh = seconds && *seconds > 0 ? distance / *seconds * 3.6 : 0.0;
    return {enduranceSpeedLevel(kmh),
            lapSpreadLevel(optionalReal(row.value(QStringLiteral("regularity_diff_sec")))),
            stopsLevel(row.value(QStringLiteral("stops_count")).toInt())};
}

// The text stops inside the WHERE clause so that a scope starting with " AND" can follow. The
// scopes refer to the aliases c, s and cl, and runLevels reads the gender and level columns, so
// these must stay.
const QString kEnduranceRuns = QStringLiteral(
    "SELECT c.student_id, c.cycle_id, c.total_time_seconds, c.regularity_diff_sec, c.stops_count, s.gender, "
    "cl.level FROM course_duree_eval c JOIN student s ON s.id = c.student_id JOIN classroom cl ON cl.id = "
    "s.classroom_id WHERE s.is_exempted = 0 AND LOWER(c.eval_type) IN ('diagnostic', 'diag')");
const QString kGymRatings = QStringLiteral(
    "SELECT g.student_id, g.element_id, g.mastery_level FROM gym_diagnostic_eval g JOIN student s ON s.id = "
    "g.student_id JOIN classroom cl ON cl.id = s.classroom_id WHERE s.is_exempted = 0");

// The students' profiles; a later rating of an element replaces an earlier one.
QList<gymnastics::GymStudentProfile> gymProfiles(data::Database &db, const QString &sql,
                                                 const data::Args &args)
{
    // Keyed by student, so the profiles come out by ascending student id. A student without a
    // rating gets no profile.
    QMap<qint64, gymnastics::GymRatings> ratings;
    // The order is added after the scope, so the text passed in must not end with one of its own.
    // It decides which rating wins: rows 4 and 9 for the same element leave the one of row 9.
    for (const data::Row &row : db.query(sql + QStringLiteral(" ORDER BY g.id"), args))
        ratings[row.value(QStringLiteral("student_id")).toLongLong()].insert(
            row.value(QStringLiteral("element_id")).toString(),
            data::masteryLevelFromText(row.value(QStringLiteral("mastery_level")).toString()));
    QList<gymnastics::GymStudentProfile> out;
    // The query selects neither name nor gender, so every profile gets an empty name and "M"; the
    // callers read only the masteries, the overall level and the student id.
    for (auto it = ratings.cbegin(); it != ratings.cend(); ++it)
        out.append(
            gymnastics::GymStudentProfile::fromRatings(it.key(), QString(), QStringLiteral("M"), it.value()));
    return out;
}

// Whatever is not N3 or N2 falls to 1, so gymnastics results never reach level 4 here.
int overallLevel(const gymnastics::GymStudentProfile &profile)
{
    const data::MasteryLevel overall = profile.overallLevel();
    return overall == data::MasteryLevel::N3 ? 3 : overall == data::MasteryLevel::N2 ? 2 : 1;
}

// "(cl.level = ? OR ? = '')" with the level twice, the year twice, the report's cycles.
QString levelScope(const QString &alias, const QString &level, qint64 yearId,
                   const QList<data::Cycle> &cycles, data::Args &args)
{
    // The arguments follow the question marks, ahead of the cycles: level TC, no year and cycles 5
    // and 8 give TC, TC, 0, 0, 5, 8. A year of 0 makes the year test true for every class, as an
    // empty level does for the level test.
    args << level << level << yearId << yearId;
    return QStringLiteral(
               " AND (cl.level = ? OR ? = '') AND cl.is_archived = 0 AND (cl.school_year_id = ? OR "
               "? = 0) AND ") +
           alias + QStringLiteral(".cycle_id IN (") + cyclePlaceholders(cycles, args) + u')';
}

// Narrows by class id, without the level, year and archive tests of levelScope, because the caller
// has already picked the class. The id precedes the cycles in args, as in the text.
QString classScope(const QString &alias, qint64 classroomId, const QList<data::Cycle> &cycles,
                   data::Args &args)
{
    args << classroomId;
    return QStringLiteral(" AND s.classroom_id = ? AND ") + alias + QStringLiteral(".cycle_id IN (") +
           cyclePlaceholders(cycles, args) + u')';
}

// Each run adds one to all three counts, so these are counts of runs, not of students. Without
// cycles the query is skipped, since its IN list would be empty, and the three criteria come back
// with zero counts.
QList<DiagnosticCriterionStats> enduranceCriteria(data::RepositoryHub &hub, data::Database &db,
                                                  const QString &level, qint64 yearId,
                                                  const QList<data::Cycle> &cycles)
{
    std::array<DiagnosticLevelCounts, 3> counts{};
    if (!cycles.isEmpty()) {
        EnduranceDistances distances(hub);
        data::Args args;
        const QString sql = kEnduranceRuns + levelScope(QStringLiteral("c"), level, yearId, cycles, args);
        for (const data::Row &row : db.query(sql, args)) {
            const RunLevels levels = runLevels(row, distances);
            count(counts[0], levels.speed);
            count(counts[1], levels.regularity);
            count(counts[2], levels.stops);
        }
    }
    const QString individual = QStringLiteral("individual");
    return {diagnosticCriterionStats(QStringLiteral("Performance & VMA (Produit)"), individual, counts[0]),
            diagnosticCriterionStats(QStringLiteral("Régularité de l'Allure (Écarts de temps aux tours)"),
                                     individual, counts[1]),
            diagnosticCriterionStats(QStringLiteral("Continuité de l'Effort (Gestion des arrêts)"),
                                     individual, counts[2])};
}

// Counts each student's profile once per criterion, on a scale of 1 to 3. Without cycles it
// returns its three rows with zero counts, like enduranceCriteria.
QList<DiagnosticCriterionStats> gymCriteria(data::Database &db, const QString &level, qint64 yearId,
                                            const QList<data::Cycle> &cycles)
{
    std::array<DiagnosticLevelCounts, 3> counts{};
    if (!cycles.isEmpty()) {
        data::Args args;
        const QString sql = kGymRatings + levelScope(QStringLiteral("g"), level, yearId, cycles, args);
        for (const gymnastics::GymStudentProfile &profile : gymProfiles(db, sql, args)) {
            int hardest = -1;
            QSet<int> families;
            for (const gymnastics::GymElementMastery &m : profile.masteries()) {
                hardest = std::max(hardest, int(m.element.difficulty));
                families.insert(int(m.element.family));
            }
            const int a = int(gymnastics::GymDifficulty::A);
            // An A or no element at all (-1) gives 1, the next difficulty 2, anything above 3: a
            // student with a B and a D gets 3. This relies on the enum values rising by one from
            // A.
            count(counts[0], hardest <= a ? 1 : hardest == a + 1 ? 2 : 3);
            // Distinct families count, not elements: none or one gives 1, two give 2, three or
            // more give 3.
            count(counts[1], families.size() > 2 ? 3 : families.size() == 2 ? 2 : 1);
            count(counts[2], overallLevel(profile));
        }
    }
    const QString individual = QStringLiteral("individual");
    return {
        diagnosticCriterionStats(QStringLiteral("Difficultés Acrobatiques (Éléments A, B, C, D, E)"),
                                 individual, counts[0]),
        diagnosticCriterionStats(
            QStringLiteral("Composition & Familles Gymniques (Roulement, Renversement, Rotation, Attitude)"),
            individual, counts[1]),
        diagnosticCriterionStats(QStringLiteral("Maîtrise Posturale & Éléments Réalisés"), individual,
                                 counts[2])};
}

// "%" and "_" stand for themselves in a LIKE pattern with ESCAPE '\'.
QString likeContains(const QString &text)
{
    // The backslash must be doubled first; done later, it would also double the ones added before
    // "%" and "_". For example 50%_a becomes %50\%\_a%.
    QString escaped = text;
    escaped.replace(u'\\', QStringLiteral("\\\\"))
        .replace(u'%', QStringLiteral("\\%"))
        .replace(u'_', QStringLiteral("\\_"));
    return u'%' + escaped + u'%';
}

// Settles the list of criteria first, then counts the picks against it. The list comes from the
// first source that yields something: the cycles' criteria at the level, those without a level,
// the common criteria of the sport, and finally the criteria found on the picks. No cycles gives
// an empty list, unlike the fixed criteria of endurance and gymnastics.
QList<DiagnosticCriterionStats> criteriaRows(data::Database &db, const QString &sportName,
                                             const QString &level, qint64 yearId,
                                             const QList<data::Cycle> &cycles)
{
    if (cycles.isEmpty())
        return {};
    QList<AnalyticCriterion> criteria;
    QSet<QString> keys;
    // The picks point at the cycles' summative sub-criteria: the criteria are those, at the level
    // (else those saved without one).
    const auto listCriteria = [&](const QString &levelFilter, const QVariant &levelArg) {
        data::Args listArgs;
        const QString listSql =
            QStringLiteral("SELECT c.id, c.label, c.type FROM assessment_criterion c WHERE c.cycle_id IN (") +
            cyclePlaceholders(cycles, listArgs) + QStringLiteral(") AND ") + levelFilter +
            QStringLiteral(" ORDER BY c.id");
        // The filter stands after the IN list in the text, so its argument goes last. An invalid
        // QVariant means that the filter has no question mark.
        if (levelArg.isValid())
            listArgs.append(levelArg);
        for (const data::Row &c : db.query(listSql, listArgs))
            addAnalyticCriterion(criteria, keys, c.value(QStringLiteral("id")).toLongLong(),
                                 c.value(QStringLiteral("label")).toString(),
                                 c.value(QStringLiteral("type")).toString());
    };
    if (!level.trimmed().isEmpty())
        listCriteria(QStringLiteral("c.school_level = ?"), level);
    // With a blank level the first call was skipped, and 1 = 1 takes the cycles' criteria whatever
    // their level.
    if (criteria.isEmpty())
        listCriteria(level.trimmed().isEmpty()
                         ? QStringLiteral("1 = 1")
                         : QStringLiteral("(c.school_level IS NULL OR c.school_level = '')"),
                     QVariant());
    const QString sport = sportName.trimmed();
    if (criteria.isEmpty() && !sport.isEmpty()) {
        // The sport may stand anywhere in the saved name, so a longer name that contains it
        // matches too.
        for (const data::Row &c :
             db.query(QStringLiteral("SELECT id, label, type FROM common_assessment_criterion "
                                     "WHERE sport_name LIKE ? ESCAPE '\\' AND (level = ? OR "
                                     "? = '') ORDER BY id"),
                      {likeContains(sport), level, level}))
            addAnalyticCriterion(criteria, keys, c.value(QStringLiteral("id")).toLongLong(),
                                 c.value(QStringLiteral("label")).toString(),
                                 c.value(QStringLiteral("type")).toString());
    }

    struct EvalRow
    {
        qint64 criterionId = 0;
        QString label;
        QString type;
        QString selectedLevel;
        int practiceLevel = 2;
    };
    // The left joins keep a pick whose sub-criterion row is gone: it reads as criterion id 0, an
    // empty label, type individual and practice level 2. An inner join would drop it.
    data::Args args;
    const QString sql =
        QStringLiteral(
            "SELECT de.selected_level, COALESCE(sc.practice_level, 2) AS practice_level, ac.id AS "
            "criterion_id, COALESCE(ac.label, '') AS criterion_label, COALESCE(ac.type, 'individual') AS "
            "criterion_type FROM diagnostic_eval de JOIN student s ON s.id = de.student_id JOIN classroom cl "
            "ON cl.id = s.classroom_id LEFT JOIN assessment_sub_criterion sc ON sc.id = de.sub_criterion_id "
            "LEFT JOIN assessment_criterion ac ON ac.id = sc.criterion_id WHERE s.is_exempted = 0") +
        levelScope(QStringLiteral("de"), level, yearId, cycles, args) + QStringLiteral(" ORDER BY de.id");
    // Held in memory because the rows may first have to supply the criteria and are then scanned
    // again for each criterion.
    QList<EvalRow> rows;
    for (const data::Row &row : db.query(sql, args))
        rows.append({row.value(QStringLiteral("criterion_id")).toLongLong(),
                     row.value(QStringLiteral("criterion_label")).toString(),
                     row.value(QStringLiteral("criterion_type")).toString(),
                     row.value(QStringLiteral("selected_level")).toString(),
                     row.value(QStringLiteral("practice_level")).toInt()});
    if (criteria.isEmpty()) {
        for (const EvalRow &r : std::as_const(rows))
            addAnalyticCriterion(criteria, keys, r.criterionId, r.label.trimmed(), r.type);
    }
    QList<DiagnosticCriterionStats> out;
    for (const AnalyticCriterion &c : std::as_const(criteria)) {
        // Starts from zero for each criterion, and one without a matching pick still gives a row.
        DiagnosticLevelCounts counts{};
        for (const EvalRow &r : std::as_const(rows)) {
            if (matchesCriterion(r.criterionId, r.label, c.id, c.key))
                count(counts, diagnosticSelectionLevel(r.selectedLevel, r.practiceLevel));
        }
        out.append(diagnosticCriterionStats(c.label, c.type, counts));
    }
    return out;
}

// Leaves out exempted students as the result queries do, so evaluated students are set against the
// same population.
int headCount(data::Database &db, qint64 classroomId)
{
    const data::Rows rows = db.query(
        QStringLiteral("SELECT COUNT(*) AS cnt FROM student WHERE classroom_id = ? AND is_exempted = 0"),
        {classroomId});
    return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("cnt")).toInt();
}

// One row per class, counting only the results of the report's cycles of students who are not
// exempted. Throws on a failed read.
QList<ClassDiagnosticStats> loadClassStats(data::RepositoryHub &hub, const QList<AnalyticClass> &classes,
                                           const QList<data::Cycle> &cycles, const QString &sportName)
{
    std::shared_ptr<data::Database> db = hub.databaseHelper().database();
    const SportFamily family = reportSportFamily(sportName);
    // Declared outside the loop so that classes sharing a cycle and level also share the
    // configuration read.
    EnduranceDistances distances(hub);
    QList<ClassDiagnosticStats> out;
    for (const AnalyticClass &cls : classes) {
        const QString name =
            cls.name.isEmpty() ? QStringLiteral("Classe ") + QString::number(cls.id) : cls.name;
        DiagnosticLevelCounts counts{};
        // A set, since a student may have several rows: three picks can add three to counts but
        // add one student here.
        QSet<qint64> evaluated;
        // Without cycles the class still gets its row, with its head count and no evaluated
        // student.
        if (!cycles.isEmpty()) {
            data::Args args;
            switch (family) {
            case SportFamily::endurance:
                for (const data::Row &row : db->query(
                         kEnduranceRuns + classScope(QStringLiteral("c"), cls.id, cycles, args), args)) {
                    evaluated.insert(row.value(QStringLiteral("student_id")).toLongLong());
                    const RunLevels levels = runLevels(row, distances);
                    // The comparison takes one level per run, derived from speed and regularity;
                    // the stops level is not used.
                    count(counts, enduranceSheetGlobalLevel(levels.speed, levels.regularity));
                }
                break;
            case SportFamily::gymnastics:
                for (const gymnastics::GymStudentProfile &profile : gymProfiles(
                         *db, kGymRatings + classScope(QStringLiteral("g"), cls.id, cycles, args), args)) {
                    evaluated.insert(profile.studentId().toLongLong());
                    count(counts, overallLevel(profile));
                }
                break;
            case SportFamily::athletics:
            case SportFamily::criteria: {
                const QString sql =
                    QStringLiteral("SELECT de.student_id, de.selected_level FROM diagnostic_eval de "
                                   "JOIN student s ON s.id = de.student_id WHERE s.is_exempted = 0") +
                    classScope(QStringLiteral("de"), cls.id, cycles, args);
                for (const data::Row &row : db->query(sql, args)) {
                    evaluated.insert(row.value(QStringLiteral("student_id")).toLongLong());
                    // The student is already in evaluated here, so a pick that yields no level
                    // still marks the student as evaluated but leaves the level counts alone.
                    if (const std::optional<int> level =
                            classSelectionLevel(row.value(QStringLiteral("selected_level")).toString()))
                        count(counts, *level);
                }
                break;
            }
            }
        }
        out.append(classDiagnosticStats(name, headCount(*db, cls.id), int(evaluated.size()), counts));
    }
    return out;
}

// One row per criterion over the non-exempted students of the level's classes (every level when
// the level is empty) that are not archived, of the school year when one is given, in the
// report's cycles. Endurance and floor gymnastics have three fixed criteria. Throws on a failed
// read.
QList<DiagnosticCriterionStats> loadCriterionStats(data::RepositoryHub &hub, const QList<data::Cycle> &cycles,
                                                   const QString &sportName, const QString &level,
                                                   std::optional<qint64> schoolYearId)
{
    std::shared_ptr<data::Database> db = hub.databaseHelper().database();
    // 0 means no year, which the "? = 0" test in levelScope turns into every year.
    const qint64 yearId = schoolYearId.value_or(0);
    switch (reportSportFamily(sportName)) {
    case SportFamily::endurance:
        return enduranceCriteria(hub, *db, level, yearId, cycles);
    case SportFamily::gymnastics:
        return gymCriteria(*db, level, yearId, cycles);
    case SportFamily::athletics:
    case SportFamily::criteria:
        break;
    }
    return criteriaRows(*db, sportName, level, yearId, cycles);
}

} // namespace

// The loaders are passed as plain functions, so a change to either parameter list has to fit the
// calls inside readAnalyticReport.
DiagnosticAnalyticReads readDiagnosticAnalytic(data::RepositoryHub &hub,
                                               const DiagnosticAnalyticRequest &request)
{
    return readAnalyticReport<DiagnosticReportData>(hub, request, loadCriterionStats, loadClassStats,
                                                    diagnosticReportData);
}

} // namespace zoz::reports

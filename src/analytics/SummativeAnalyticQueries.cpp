/*
 * Reads the figures of the summative analytic report: one row per criterion, comparing diagnostic
 * and summative levels, and one row per class, with its marks and gain. The sport's family decides
 * which tables are read and how a raw value becomes a level; those levels are tallied in small
 * count arrays that the verdict functions turn into rows. Both kinds of rows are limited to the
 * same list of cycles, whose order matters for the class marks. The entry point at the end passes
 * the two loaders to the shared report reader.
 */
#include "analytics/AnalyticReportQueries.h"

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CriteriaRepository.h"
#include "data/sql/Database.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/gymnastics/GymStudentProfile.h"
#include "marks/SynthesisComputation.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace zoz::reports {

namespace {

using assessment::SportFamily;
using Counts4 = std::array<int, 4>;
using Counts3 = std::array<int, 3>;

// Written in lower case because the stored type is lowered before the lookup. A run whose type is
// in neither list is left out of the tallies.
const QStringList kBilanTypes{QStringLiteral("bilan"), QStringLiteral("assessment"),
                              QStringLiteral("sommatif"), QStringLiteral("final")};
const QStringList kDiagnosticTypes{QStringLiteral("diagnostic"), QStringLiteral("diag")};

// What the criterion rows count: the students of the level's classes (every level when empty)
// that are not archived, of the school year (any when 0), in the report's cycles.
struct Scope
{
    QString level;
    qint64 schoolYearId = 0;
    QList<data::Cycle> cycles;
};

// "(cl.level = ? OR ? = '')" with the level twice, the year twice, then the cycle list of the
// given alias.
QString levelAndCycles(const QString &alias, const Scope &scope, data::Args &args)
{
    // The values must be added in the order of the placeholders in the text: level twice, year
    // twice, then the cycles. The second comparison of each pair switches its filter off, so a
    // year of 0 accepts every year. The query functions return or skip before this point when
    // there are no cycles.
    args << scope.level << scope.level << scope.schoolYearId << scope.schoolYearId;
    return QStringLiteral(" WHERE (cl.level = ? OR ? = '') AND cl.is_archived = 0 AND (cl.school_year_id = ? "
                          "OR ? = 0) AND ") +
           alias + QStringLiteral(".cycle_id IN (") + cyclePlaceholders(scope.cycles, args) + u')';
}

std::optional<double> optionalReal(const QVariant &v)
{
    // Keeps NULL apart from a real 0, so the level functions can tell a missing time or spread
    // from a measured one.
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

bool isSame(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

SportFamily reportFamily(const QString &sportName)
{
    // Athletics shares the criteria tables for the diagnostic share and the criterion rows, so it
    // is folded into that family once, here. The synthesis marks still tell athletics apart,
    // through the family held by their own inputs.
    const SportFamily family = assessment::sportFamilyOf(sportName);
    return family == SportFamily::athletics ? SportFamily::criteria : family;
}

// Whether the synthesis holds a motor mark of its family for the student.
bool hasMotorMark(const marks::SynthesisInputs &in, qint64 studentId)
{
    // The family comes from the inputs of the cycle, not from the report's sport name. Students
    // may have a synthesis row without a motor mark, and this test keeps such rows out of the
    // class average.
    if (in.family == marks::kFamilyGymnastics)
        return in.routines.contains(studentId);
    if (in.family == marks::kFamilyAthletics)
        return std::any_of(in.athletics.cbegin(), in.athletics.cend(),
                           [&](const data::AthleticsEval &e) { return e.studentId == studentId; });
    return std::any_of(in.assessments.cbegin(), in.assessments.cend(),
                       [&](const data::AssessmentEval &e) { return e.studentId == studentId; });
}

QList<data::StudentRecord> classStudents(data::Database &db, qint64 classroomId)
{
    // Exempted students are kept, with their flag, because the callers treat them differently: the
    // head count drops them.
    QList<data::StudentRecord> out;
    for (const data::Row &row :
         db.query(QStringLiteral("SELECT id, name, numero, gender, is_exempted FROM student WHERE "
                                 "classroom_id = ? ORDER BY id"),
                  {classroomId})) {
        data::StudentRecord s;
        s.id = row.value(QStringLiteral("id")).toLongLong();
        s.name = row.value(QStringLiteral("name")).toString();
        // A NULL number or gender leaves the record's own default in place instead of storing an
        // empty text.
        if (!row.value(QStringLiteral("numero")).isNull())
            s.numero = row.value(QStringLiteral("numero")).toString();
        if (!row.value(QStringLiteral("gender")).isNull())
            s.gender = row.value(QStringLiteral("gender")).toString();
        s.isExempted = row.value(QStringLiteral("is_exempted")).toInt() != 0;
        out.append(s);
    }
    return out;
}

double runMastered(const data::Row &row)
{
    const double speed = runSpeedKmh(row.value(QStringLiteral("gender")).toString(),
                                     optionalReal(row.value(QStringLiteral("total_time_seconds"))));
    const int spread = lapSpreadLevel(optionalReal(row.value(QStringLiteral("regularity_diff_sec"))));
    // The mean of the two levels must reach 2.5, so one may make up for the other: 3 and 2 pass, 4
    // and 1 pass, 2 and 2 don't. Dividing by 2.0 keeps the half that integer division would drop.
    return (enduranceSpeedLevel(speed) + spread) / 2.0 >= 2.5;
}

// The share of the class's diagnostic evaluations at an acquired level, exempted students too.
double diagnosticShare(data::Database &db, qint64 classroomId, SportFamily family,
                       const QList<data::Cycle> &cycles)
{
    if (family == SportFamily::gymnastics || cycles.isEmpty())
        return 0.0;
    // The class id is added first because its placeholder stands before the cycle list in both
    // queries.
    data::Args args{classroomId};
    int all = 0, acquired = 0;
    if (family == SportFamily::endurance) {
        const QString sql = QStringLiteral("SELECT c.eval_type, c.total_time_seconds, c.regularity_diff_sec, "
                                           "s.gender FROM course_duree_eval c JOIN student s ON s.id = "
                                           "c.student_id WHERE s.classroom_id = ? AND c.cycle_id IN (") +
                            cyclePlaceholders(cycles, args) + u')';
        for (const data::Row &row : db.query(sql, args)) {
            // Compared in code so that the case of the stored type doesn't matter. Runs of other
            // types are skipped before the total is raised, so they don't lower the share.
            if (!kDiagnosticTypes.contains(row.value(QStringLiteral("eval_type")).toString().toLower()))
                continue;
            ++all;
            acquired += runMastered(row) ? 1 : 0;
        }
    } else {
        const QString sql =
            QStringLiteral("SELECT d.selected_level FROM diagnostic_eval d JOIN student s ON "
                           "s.id = d.student_id WHERE s.classroom_id = ? AND d.cycle_id IN (") +
            cyclePlaceholders(cycles, args) + u')';
        for (const data::Row &row : db.query(sql, args)) {
            ++all;
            acquired += isAcquiredSelection(row.value(QStringLiteral("selected_level")).toString()) ? 1 : 0;
        }
    }
    // Counts evaluations, not students: 3 acquired out of 4 give 75.0, and a student evaluated
    // twice weighs twice. Without evaluations the share is 0, which also avoids a division by
    // zero.
    return all > 0 ? double(acquired) / all * 100.0 : 0.0;
}

void countLevel(Counts4 &counts, int level)
{
    // Levels run from 1 to 4 and slots from 0 to 3. Clamping keeps the index inside the array: a
    // level of 0 lands in the first slot and 5 in the last, so no evaluation is lost from the
    // tally.
    ++counts[size_t(std::clamp(level, 1, 4) - 1)];
}

QList<CriterionProgressRow> enduranceRows(data::Database &db, const Scope &scope)
{
    // The outer index is the criterion, in the order of the rows returned below: 0 speed, 1 lap
    // regularity, 2 stops. One run adds one count to each of the three.
    std::array<Counts4, 3> td{}, tb{};
    if (!scope.cycles.isEmpty()) {
        data::Args args;
        const QString sql =
            QStringLiteral("SELECT c.eval_type, c.total_time_seconds, c.regularity_diff_sec, "
                           "c.stops_count, s.gender FROM course_duree_eval c JOIN student s ON "
                           "s.id = c.student_id JOIN classroom cl ON cl.id = s.classroom_id") +
            levelAndCycles(QStringLiteral("c"), scope, args);
        for (const data::Row &row : db.query(sql, args)) {
            const QString type = row.value(QStringLiteral("eval_type")).toString().toLower();
            // The run's type chooses the tally once, so the diagnostic and the summative side are
            // measured by exactly the same rules.
            std::array<Counts4, 3> *target = kDiagnosticTypes.contains(type) ? &td
                                             : kBilanTypes.contains(type)    ? &tb
                                                                             : nullptr;
            if (!target)
                continue;
            const double speed = runSpeedKmh(row.value(QStringLiteral("gender")).toString(),
                                             optionalReal(row.value(QStringLiteral("total_time_seconds"))));
            countLevel((*target)[0], enduranceSpeedLevel(speed));
            countLevel((*target)[1],
                       lapSpreadLevel(optionalReal(row.value(QStringLiteral("regularity_diff_sec")))));
            // A NULL number of stops reads as 0, so it is counted like a run without a stop.
            countLevel((*target)[2], stopsLevel(row.value(QStringLiteral("stops_count")).toInt()));
        }
    }
    // Without cycles or matching runs the tallies stay at zero, but the three rows are still
    // returned, so the list is never empty.
    return {criterionVerdict(QStringLiteral("Performance & Vitesse aérobie"), td[0], tb[0]),
            criterionVerdict(QStringLiteral("Régularité de l'allure (Écarts au tour)"), td[1], tb[1]),
            criterionVerdict(QStringLiteral("Continuité de l'effort (Arrêts)"), td[2], tb[2])};
}

void countLevel3(Counts3 &counts, int level)
{
    // The gymnastics counterpart of countLevel: three levels in three slots, clamped in the same
    // way.
    ++counts[size_t(std::clamp(level, 1, 3) - 1)];
}

QList<CriterionProgressRow> gymRows(data::Database &db, const Scope &scope)
{
    // The diagnostic side counts students, since their ratings are first gathered into one profile
    // each; the summative side counts routine evaluations, one row at a time. The totals of the
    // two sides can therefore differ.
    std::array<Counts3, 3> td{}, tb{};
    if (!scope.cycles.isEmpty()) {
        data::Args args;
        // Ordered by id so that, when an element is rated more than once for a student, perhaps in
        // different cycles, the ratings are inserted from the oldest id to the newest.
        const QString sql = QStringLiteral("SELECT g.student_id, g.element_id, g.mastery_level FROM "
                                           "gym_diagnostic_eval g JOIN student s ON s.id = g.student_id JOIN "
                                           "classroom cl ON cl.id = s.classroom_id") +
                            levelAndCycles(QStringLiteral("g"), scope, args) +
                            QStringLiteral(" ORDER BY g.id");
        QMap<qint64, gymnastics::GymRatings> ratings;
        for (const data::Row &row : db.query(sql, args))
            ratings[row.value(QStringLiteral("student_id")).toLongLong()].insert(
                row.value(QStringLiteral("element_id")).toString(),
                data::masteryLevelFromText(row.value(QStringLiteral("mastery_level")).toString()));
        for (auto it = ratings.cbegin(); it != ratings.cend(); ++it) {
            // The profile serves only to derive masteries and an overall level and is then
            // dropped, so the student's name is not read and stays empty.
            const auto profile = gymnastics::GymStudentProfile::fromRatings(it.key(), QString(),
                                                                            QStringLiteral("M"), it.value());
            int hardest = 0;
            QSet<int> families;
            for (const gymnastics::GymElementMastery &m : profile.masteries()) {
                hardest = std::max(hardest, int(m.element.difficulty));
                families.insert(int(m.element.family));
            }
            const int a = int(gymnastics::GymDifficulty::A);
            // No mastered element, or none harder than A, gives 1; a hardest element one step
            // above A gives 2; anything harder gives 3. One hard element is enough, whatever the
            // others are.
            countLevel3(td[0], profile.masteries().isEmpty() || hardest <= a ? 1 : hardest == a + 1 ? 2 : 3);
            // The set holds distinct families, so five elements of one family still give 1. Two
            // families give 2, and three or more give 3.
            countLevel3(td[1], families.size() >= 3 ? 3 : families.size() == 2 ? 2 : 1);
            const data::MasteryLevel overall = profile.overallLevel();
            // The last branch takes what is neither N3 nor N2, so a profile without ratings also
            // ends in level 1.
            countLevel3(td[2], overall == data::MasteryLevel::N3   ? 3
                               : overall == data::MasteryLevel::N2 ? 2
                                                                   : 1);
        }

        // A fresh list is needed because levelAndCycles appends: reusing the first one would leave
        // more values than placeholders.
        data::Args routineArgs;
        const QString routines =
            QStringLiteral("SELECT g.difficulty_score, g.specific_families_score, "
                           "g.execution_score FROM gym_routine_eval g JOIN student s ON "
                           "s.id = g.student_id JOIN classroom cl ON cl.id = s.classroom_id") +
            levelAndCycles(QStringLiteral("g"), scope, routineArgs);
        for (const data::Row &row : db.query(routines, routineArgs)) {
            const double d = row.value(QStringLiteral("difficulty_score")).toDouble();
            const double f = row.value(QStringLiteral("specific_families_score")).toDouble();
            const double e = row.value(QStringLiteral("execution_score")).toDouble();
            // Each score has its own thresholds: 1.5 gives level 2 for difficulty, 3 for families
            // and 2 for execution. A NULL score reads as 0 and falls into level 1.
            countLevel3(tb[0], d >= 2 ? 3 : d >= 1 ? 2 : 1);
            countLevel3(tb[1], f >= 1.5 ? 3 : f >= 0.8 ? 2 : 1);
            countLevel3(tb[2], e >= 1.6 ? 3 : e >= 1.0 ? 2 : 1);
        }
    }
    return {gymCriterionVerdict(QStringLiteral("Difficultés Acrobatiques (Éléments A, B, C, D, E)"), td[0],
                                tb[0]),
            gymCriterionVerdict(QStringLiteral("Composition & Familles Gymniques"), td[1], tb[1]),
            gymCriterionVerdict(QStringLiteral("Exécution & Maîtrise Posturale"), td[2], tb[2])};
}

struct EvalRow
{
    qint64 criterionId = 0;
    QString label;
    QString type;
    QString selectedLevel;
    // The same neutral level that the query puts in when the sub-criterion gives none.
    int practiceLevel = 2;
};

// The marks point at the cycle's own sub-criteria, summative and diagnostic alike.
QList<EvalRow> evalRows(data::Database &db, const QString &table, const QString &levelColumn,
                        const Scope &scope)
{
    data::Args args;
    // The table and column names are joined into the text, so they must be constants of the code,
    // as in both calls; the level, year and cycles go through placeholders. The column has to use
    // the alias x. The left joins keep a mark whose sub-criterion or criterion is gone: it then
    // comes back with criterion id 0, an empty label and practice level 2.
    const QString sql =
        QStringLiteral("SELECT ") + levelColumn +
        QStringLiteral(" AS selected_level, COALESCE(sc.practice_level, 2) AS practice_level, "
                       "ac.id AS criterion_id, COALESCE(ac.label, '') AS criterion_label, "
                       "COALESCE(ac.type, 'individual') AS criterion_type FROM ") +
        table +
        QStringLiteral(" x JOIN student s ON s.id = x.student_id JOIN classroom cl ON cl.id = "
                       "s.classroom_id LEFT JOIN assessment_sub_criterion sc ON sc.id = "
                       "x.sub_criterion_id LEFT JOIN assessment_criterion ac ON ac.id = "
                       "sc.criterion_id") +
        levelAndCycles(QStringLiteral("x"), scope, args) + QStringLiteral(" ORDER BY x.id");
    QList<EvalRow> out;
    for (const data::Row &row : db.query(sql, args))
        out.append({row.value(QStringLiteral("criterion_id")).toLongLong(),
                    row.value(QStringLiteral("criterion_label")).toString(),
                    row.value(QStringLiteral("criterion_type")).toString(),
                    row.value(QStringLiteral("selected_level")).toString(),
                    row.value(QStringLiteral("practice_level")).toInt()});
    return out;
}

// The list of criteria has three sources, tried in order until one yields something: the criteria
// of the cycles, the common criteria of the sport, then those named by the marks themselves. The
// marks are tallied against that list afterwards, so a criterion without marks still gets its row.
QList<CriterionProgressRow> criteriaRows(data::RepositoryHub &hub, data::Database &db, const Scope &scope,
                                         const QString &sportName)
{
    const QString &level = scope.level;
    if (scope.cycles.isEmpty())
        return defaultSummativeCriterionRows();
    QList<AnalyticCriterion> criteria;
    // Passed with the list to each call below, so what one cycle or source has already added is
    // known to the next.
    QSet<QString> keys;
    for (const data::Cycle &cycle : scope.cycles) {
        for (const QVariantMap &c : hub.criteriaRepository()->getCycleCriteria(cycle.id, level))
            addAnalyticCriterion(criteria, keys, c.value(QStringLiteral("id")).toLongLong(),
                                 c.value(QStringLiteral("label")).toString(),
                                 c.value(QStringLiteral("type")).toString());
    }
    if (criteria.isEmpty() && !sportName.trimmed().isEmpty()) {
        // The sport is compared in code because the match ignores case and outer blanks: "
        // Handball" and "handball" are the same sport here.
        for (const data::Row &c :
             db.query(QStringLiteral("SELECT id, label, type, sport_name FROM "
                                     "common_assessment_criterion WHERE level = ? ORDER BY id"),
                      {level})) {
            if (isSame(c.value(QStringLiteral("sport_name")).toString(), sportName))
                addAnalyticCriterion(criteria, keys, c.value(QStringLiteral("id")).toLongLong(),
                                     c.value(QStringLiteral("label")).toString(),
                                     c.value(QStringLiteral("type")).toString());
        }
    }
    const QList<EvalRow> td =
        evalRows(db, QStringLiteral("diagnostic_eval"), QStringLiteral("x.selected_level"), scope);
    // The summative table has its level read from the practice level alone, so a constant fills
    // the column that the shared query expects.
    const QList<EvalRow> tb = evalRows(db, QStringLiteral("assessment_eval"), QStringLiteral("''"), scope);
    if (criteria.isEmpty()) {
        // The summative marks come first, so their criteria lead the report, followed by those
        // found only in the diagnostic.
        for (const QList<EvalRow> *rows : {&tb, &td}) {
            for (const EvalRow &r : *rows)
                addAnalyticCriterion(criteria, keys, r.criterionId, r.label.trimmed(), r.type);
        }
    }
    QList<CriterionProgressRow> out;
    for (const AnalyticCriterion &c : std::as_const(criteria)) {
        Counts4 tdCounts{}, tbCounts{};
        // A mark is tested against each criterion by id and label, so marks taken in different
        // cycles can meet in one row. The diagnostic level combines the chosen selection with the
        // practice level, while the summative one below uses the practice level only.
        for (const EvalRow &r : td) {
            if (matchesCriterion(r.criterionId, r.label, c.id, c.key))
                countLevel(tdCounts, diagnosticSelectionLevel(r.selectedLevel, r.practiceLevel));
        }
        for (const EvalRow &r : tb) {
            if (matchesCriterion(r.criterionId, r.label, c.id, c.key))
                countLevel(tbCounts, bilanPracticeLevel(r.practiceLevel));
        }
        out.append(assessmentCriterionVerdict(c.label, c.type, tdCounts, tbCounts));
    }
    // Reached with an empty list when none of the three sources gave a criterion.
    return out.isEmpty() ? defaultSummativeCriterionRows() : out;
}

// One row per class, each counting only the report's cycles. A student's mark is his mark out of
// 20 of the cycle synthesis; with several cycles, that of the latest cycle that holds a motor
// mark for him. Throws on a failed read.
QList<ClassSummativeStats> loadClassRows(data::RepositoryHub &hub, const QList<AnalyticClass> &classes,
                                         const QList<data::Cycle> &cycles, const QString &sportName)
{
    std::shared_ptr<data::Database> db = hub.databaseHelper().database();
    const SportFamily family = reportFamily(sportName);
    // One read of each cycle for every class of a level, split by class.
    QList<QList<data::StudentRecord>> studentsOf;
    // Holds positions in the class list, not ids, so the results can be put back in the slot of
    // their class.
    QMap<QString, QList<qsizetype>> classesOfLevel;
    for (qsizetype i = 0; i < classes.size(); ++i) {
        studentsOf.append(classStudents(*db, classes.at(i).id));
        classesOfLevel[classes.at(i).level].append(i);
    }
    // Filled cycle by cycle, so the inner lists keep the order of the report's cycles. The marks
    // below depend on that order.
    QList<QList<marks::SynthesisInputs>> inputsOf(classes.size()); // class -> cycle
    for (auto it = classesOfLevel.cbegin(); it != classesOfLevel.cend(); ++it) {
        QList<QList<data::StudentRecord>> groups;
        for (qsizetype i : it.value())
            groups.append(studentsOf.at(i));
        for (const data::Cycle &cycle : cycles) {
            // One class reads its own rows; several read the cycle whole and split it.
            const QList<marks::SynthesisInputs> parts =
                groups.size() == 1
                    ? QList<marks::SynthesisInputs>{marks::readSynthesisInputs(
                          hub, cycle.id, it.key(), cycle.sportName, cycle.sportType, groups.first())}
                    : marks::splitByGroup(marks::readWholeCycleInputs(hub, cycle.id, it.key(),
                                                                      cycle.sportName, cycle.sportType),
                                          groups);
            // The parts stand in the order of the groups, which is that of the positions stored
            // for this level, so g indexes both.
            for (qsizetype g = 0; g < it.value().size(); ++g)
                inputsOf[it.value().at(g)].append(parts.at(g));
        }
    }
    QList<ClassSummativeStats> out;
    for (qsizetype i = 0; i < classes.size(); ++i) {
        const AnalyticClass &cls = classes.at(i);
        ClassSummativeStats stats;
        // An unnamed class stays recognisable by its id, for example "Classe 12".
        stats.className = cls.name.isEmpty() ? QStringLiteral("Classe ") + QString::number(cls.id) : cls.name;
        const QList<data::StudentRecord> &students = studentsOf.at(i);
        stats.headCount = int(std::count_if(students.cbegin(), students.cend(),
                                            [](const data::StudentRecord &s) { return !s.isExempted; }));
        // A later cycle's mark replaces an earlier one.
        QMap<qint64, double> marks;
        // With 12 in the first cycle and 9 in the second, the student counts as 9; without a motor
        // mark in the second he keeps 12. This relies on the cycles being listed from the oldest
        // to the latest.
        for (const marks::SynthesisInputs &inputs : std::as_const(inputsOf.at(i))) {
            for (const marks::CycleSynthesisRow &row : marks::computeSynthesisRows(inputs)) {
                const qint64 id = row.student.id.value_or(0);
                if (hasMotorMark(inputs, id))
                    marks.insert(id, row.total);
            }
        }
        stats.evaluatedCount = int(marks.size());
        // Without marks the mean and the success rate keep their initial values, and nothing is
        // divided by zero.
        if (!marks.isEmpty()) {
            double sum = 0;
            int passed = 0;
            for (double m : std::as_const(marks)) {
                sum += m;
                // A mark of exactly 10 passes: 8, 10 and 15 give a mean of 11 and a success rate
                // of about 66.7.
                passed += m >= 10.0 ? 1 : 0;
            }
            stats.meanMark = sum / marks.size();
            stats.successPct = double(passed) / marks.size() * 100.0;
        }
        stats.bilanAcquiredPct = stats.successPct;
        stats.diagnosticAcquiredPct = diagnosticShare(*db, cls.id, family, cycles);
        // The gain is a difference in points, not a ratio: 70 after 45 gives 25. A class without a
        // summative mark gets 0, since subtracting its diagnostic share would show a loss that was
        // never measured.
        stats.gainPct = stats.evaluatedCount > 0 ? stats.successPct - stats.diagnosticAcquiredPct : 0.0;
        out.append(stats);
    }
    return out;
}

// One row per criterion over the students of the level's classes (every level when the level is
// empty) that are not archived, of the school year when one is given, counting only the report's
// cycles. Never empty: the default rows stand in.
QList<CriterionProgressRow> loadCriterionRows(data::RepositoryHub &hub, const QList<data::Cycle> &cycles,
                                              const QString &sportName, const QString &level,
                                              std::optional<qint64> schoolYearId)
{
    std::shared_ptr<data::Database> db = hub.databaseHelper().database();
    // A missing school year becomes 0, the value that switches the year filter off in the queries.
    const Scope scope{level, schoolYearId.value_or(0), cycles};
    switch (reportFamily(sportName)) {
    case SportFamily::endurance:
        return enduranceRows(*db, scope);
    case SportFamily::gymnastics:
        return gymRows(*db, scope);
    // Listed only to cover the enumeration, since reportFamily has already turned athletics into
    // criteria; both cases go on to the call after the switch.
    case SportFamily::athletics:
    case SportFamily::criteria:
        break;
    }
    return criteriaRows(hub, *db, scope, sportName);
}

} // namespace

SummativeAnalyticReads readSummativeAnalytic(data::RepositoryHub &hub,
                                             const SummativeAnalyticRequest &request)
{
    // The shared reader receives the two loaders and the function that assembles the report data,
    // so their parameters must stay in line with what it calls. An exception from a failed read is
    // not caught here.
    return readAnalyticReport<SummativeReportData>(hub, request, loadCriterionRows, loadClassRows,
                                                   summativeReportData);
}

} // namespace zoz::reports

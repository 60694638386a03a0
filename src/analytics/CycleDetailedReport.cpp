/*
 * Produces the detailed report of one cycle as a PDF and tells the caller the outcome through a
 * future. exportReport settles the school level, from the only one there is or from the teacher's
 * choice, then has read gather the figures on the hub's worker; write saves the pages once that is
 * done. Inside read the list of classes is fixed first, because attendance, conceptual marks and
 * final marks are computed class by class from it, while the criterion comparison goes by level
 * alone. Since the screen can close during any of these steps, each continuation checks it before
 * showing anything.
 */
#include "analytics/CycleDetailedReport.h"

#include "app/theme/AppColors.h"
#include "app/widgets/SnackBar.h"
#include "cycles/RegisterAttendance.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CycleRepository.h"
#include "domain/assessment/SportClassifiers.h"
#include "domain/cycles/PenaltyScaleCache.h"
#include "domain/marks/BehaviourMax.h"
#include "domain/marks/ConceptualRules.h"
#include "domain/marks/MarkRules.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExportResultDialog.h"
#include "export_kit/pdf/PdfFonts.h"
#include "marks/SynthesisComputation.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "analytics/AnalyticsQueries.h"
#include "analytics/CycleLevelDialog.h"
#include "sheets/CycleDetailedReportPages.h"

#include <QPointer>
#include <QPromise>
#include <QSet>
#include <QWidget>

#include <algorithm>
#include <chrono>

namespace zoz::reports {

using namespace std::chrono_literals;

const QString CycleDetailedReport::kLevelDialogTitle = QStringLiteral("Sélectionner le niveau scolaire");

namespace {

const QString kDefaultClassName = QStringLiteral("Classe");
// Goes before the text in both the message bar and the failed result, so the sentence added to it
// starts in lower case.
const QString kErrorPrefix = QStringLiteral("Erreur lors de la génération du rapport : ");
// The outcome when the teacher cancels or leaves the screen; nothing is shown.
const QString kCancelled = QStringLiteral("Génération du rapport annulée.");
// Shown for a read that threw and for a missing hub or widget; the technical detail goes to the
// log alone.
const QString kReadFailed = QStringLiteral("les données du cycle n'ont pas pu être lues.");

QString classNameOf(const data::Classroom &classroom)
{
    const QString name = classroom.name.trimmed();
    return name.isEmpty() ? kDefaultClassName : name;
}

// Only the test trims: a level that is not blank is returned as stored.
QString levelOf(const data::Classroom &classroom, const QString &fallback)
{
    return classroom.level.trimmed().isEmpty() ? fallback : classroom.level;
}

// Compared without case or outer spaces. A type that neither this nor isSummativeType knows leaves
// its run out of the comparison.
bool isDiagnosticType(const QString &type)
{
    const QString t = type.trimmed().toLower();
    return t == QLatin1String("diagnostic") || t == QLatin1String("diag");
}

bool isSummativeType(const QString &type)
{
    const QString t = type.trimmed().toLower();
    return t == QLatin1String("bilan") || t == QLatin1String("assessment") ||
           t == QLatin1String("sommatif") || t == QLatin1String("final");
}

// Levels 1 to 4 go to slots 0 to 3. The clamp keeps the index inside the array for any input: 0
// counts as level 1, and 6 as level 4.
void countLevel(LevelCounts &counts, int level)
{
    counts[size_t(std::clamp(level, 1, 4) - 1)] += 1;
}

// Tallies each run three times, once per row of the table, on the side its type names. The rows
// are returned even when there are no runs, with zero counts.
QList<CriterionComparisonRow> enduranceRows(data::Database &db, qint64 cycleId, const QString &level)
{
    // td holds the diagnostic counts and tb the summative ones. Index 0 is speed, 1 regularity and
    // 2 stops, in the order of the labels below; a change to one needs the same change to the
    // other.
    std::array<LevelCounts, 3> td{}, tb{};
    for (const EnduranceRun &run : cycleReportEnduranceRuns(db, cycleId, level)) {
        std::array<LevelCounts, 3> *side = isDiagnosticType(run.evalType)  ? &td
                                           : isSummativeType(run.evalType) ? &tb
                                                                           : nullptr;
        if (!side)
            continue;
        countLevel((*side)[0], enduranceSpeedLevel(enduranceRunSpeed(run.gender, run.totalSeconds)));
        // A run without a gap is rated as a gap of 99 and one without a stop count as 0 stops, so
        // a partly filled run still counts once in each of the three rows.
        countLevel((*side)[1], enduranceRegularityLevel(run.regularityGap.value_or(99)));
        countLevel((*side)[2], enduranceStopsLevel(run.stops.value_or(0)));
    }
    const QString individual = QStringLiteral("individual");
    const QStringList labels = {QStringLiteral("Performance & Vitesse aérobie"),
                                QStringLiteral("Régularité de l'allure (Écarts au tour)"),
                                QStringLiteral("Continuité de l'effort (Arrêts)")};
    QList<CriterionComparisonRow> rows;
    for (int i = 0; i < 3; ++i)
        rows << comparisonRow(labels.at(i), individual, td[size_t(i)], tb[size_t(i)], AcquiredLevels::n3AndN4,
                              DeltaRule::bothSides);
    return rows;
}

// Compares two tables of different shape: the diagnostic side rates single elements, which are
// first gathered per student, while the summative side already holds scores for each routine.
QList<CriterionComparisonRow> gymRows(data::Database &db, qint64 cycleId, const QString &level)
{
    // A later rating of the same element replaces an earlier one (the rows come by id).
    QMap<qint64, QMap<QString, QString>> ratings;
    for (const GymRating &r : cycleReportGymRatings(db, cycleId, level))
        ratings[r.studentId].insert(r.elementId, r.mastery);
    std::array<LevelCounts, 3> td{}, tb{};
    // Each student adds one to each of the three rows, however many elements were rated: five
    // rated elements still give one difficulty, one composition and one execution level.
    for (const QMap<QString, QString> &studentRatings : std::as_const(ratings)) {
        const GymDiagnosticLevels levels = gymDiagnosticLevels(studentRatings);
        countLevel(td[0], levels.difficulty);
        countLevel(td[1], levels.composition);
        countLevel(td[2], levels.execution);
    }
    // Here the unit is the saved routine and not the student: two routines of one student count
    // twice.
    for (const GymRoutineScores &r : cycleReportGymRoutines(db, cycleId, level)) {
        countLevel(tb[0], gymDifficultyScoreLevel(r.difficulty));
        countLevel(tb[1], gymFamiliesScoreLevel(r.families));
        countLevel(tb[2], gymExecutionScoreLevel(r.execution));
    }
    const QString individual = QStringLiteral("individual");
    const QStringList labels = {QStringLiteral("Difficultés Acrobatiques (Éléments A, B, C, D, E)"),
                                QStringLiteral("Composition & Familles Gymniques"),
                                QStringLiteral("Exécution & Maîtrise Posturale")};
    QList<CriterionComparisonRow> rows;
    // Gymnastics passes n3Only where the other two tables pass n3AndN4, so the calls can't be
    // merged without carrying that choice along.
    for (int i = 0; i < 3; ++i)
        rows << comparisonRow(labels.at(i), individual, td[size_t(i)], tb[size_t(i)], AcquiredLevels::n3Only,
                              DeltaRule::bothSides);
    return rows;
}

// The first criterion of each label, trimmed and in any case; blank labels are dropped.
QList<ReportCriterion> firstOfEachLabel(const QList<ReportCriterion> &criteria)
{
    QList<ReportCriterion> out;
    QSet<QString> seen;
    for (const ReportCriterion &c : criteria) {
        // The key serves only for comparing; the criterion kept has its label as written. Of
        // "Passe" and " passe " the first in the list stays, so the order of the input decides
        // which id and type survive.
        const QString key = c.label.trimmed().toLower();
        if (key.isEmpty() || seen.contains(key))
            continue;
        seen.insert(key);
        out.append(c);
    }
    return out;
}

// Looks for the criteria in four places and stops at the first that gives a usable label: the
// cycle's own, the shared ones of the sport, those named by the results, then the default rows.
// The results are then counted against each criterion found.
QList<CriterionComparisonRow> criteriaRows(data::Database &db, qint64 cycleId, const QString &sportName,
                                           const QString &level)
{
    QList<ReportCriterion> criteria = firstOfEachLabel(cycleReportCriteria(db, cycleId, level));
    // The test comes after firstOfEachLabel, so a cycle whose criteria have only blank labels also
    // falls back to the shared ones.
    if (criteria.isEmpty())
        criteria = firstOfEachLabel(cycleReportCommonCriteria(db, sportName, level));
    const QList<CriterionResult> td = cycleReportResults(db, ResultSide::diagnostic, cycleId, level);
    const QList<CriterionResult> tb = cycleReportResults(db, ResultSide::summative, cycleId, level);
    if (criteria.isEmpty()) {
        QList<ReportCriterion> fromResults;
        // Summative results come first, so when both sides name the same label the summative id
        // and type are kept.
        for (const QList<CriterionResult> *side : {&tb, &td}) {
            // A missing id becomes 0, which the match by id below refuses; such a criterion
            // gathers its results by label.
            for (const CriterionResult &r : *side)
                fromResults.append({r.criterionId.value_or(0), r.criterionLabel.trimmed(), r.criterionType});
        }
        criteria = firstOfEachLabel(fromResults);
    }
    // Reached when even the results carry no label, so the table is never empty for lack of
    // criteria.
    if (criteria.isEmpty())
        return defaultCycleCriterionRows();

    QList<CriterionComparisonRow> rows;
    for (const ReportCriterion &c : criteria) {
        const qint64 id = c.id.value_or(1);
        const QString key = c.label.trimmed().toLower();
        // Criteria read from the tables can have a blank type, as readCriteria leaves it as it is;
        // results have already had theirs filled in.
        const QString type = c.type.trimmed().isEmpty() ? QStringLiteral("individual") : c.type;
        // By id, else by the same label; a label that merely contains another is another criterion.
        const auto belongs = [id, &key](const CriterionResult &r) {
            // The test on value_or also guards the dereference: a missing id reads as 0 and ends
            // the condition before *r.criterionId is reached.
            if (r.criterionId.value_or(0) > 0 && *r.criterionId == id)
                return true;
            const QString label = r.criterionLabel.trimmed().toLower();
            return !label.isEmpty() && label == key;
        };
        LevelCounts tdCounts{}, tbCounts{};
        // A result without a practice level counts as level 2 on both sides. The diagnostic side
        // also passes the level the teacher selected, which the summative side doesn't have.
        for (const CriterionResult &r : td) {
            if (belongs(r))
                countLevel(tdCounts, diagnosticResultLevel(r.selectedLevel, r.practiceLevel.value_or(2)));
        }
        for (const CriterionResult &r : tb) {
            if (belongs(r))
                countLevel(tbCounts, summativeResultLevel(r.practiceLevel.value_or(2)));
        }
        rows << comparisonRow(c.label.isEmpty() ? QStringLiteral("Critère") : c.label, type, tdCounts,
                              tbCounts, AcquiredLevels::n3AndN4, DeltaRule::summativeOnly);
    }
    return rows;
}

// A French sentence for the teacher, the detail for the log.
QString failureDetail(const std::exception_ptr &error)
{
    return platform::errorText(error);
}

} // namespace

// Rebuilds the attendance register of each class and sums it up, one entry per class in the order
// given. The behaviour score is a mean over students, while the presence rate is taken over the
// sums of the whole class.
QList<ClassAttendanceStats>
CycleDetailedReport::loadAttendanceStats(data::RepositoryHub &hub, qint64 cycleId,
                                         const QList<data::Classroom> &classes, const QString &level,
                                         const cycles::PenaltyScaleCache &penalties)
{
    auto &db = *hub.databaseHelper().database();
    QList<ClassAttendanceStats> out;
    for (const data::Classroom &classroom : classes) {
        // The register is filled in two steps: level and students here, then the attendance by
        // readRegisterAttendance. The figures, the marks and behaviourMax are taken from it only
        // after that call.
        cycles::AttendanceRegisterData reg;
        reg.level = levelOf(classroom, level);
        for (const data::StudentRecord &s : cycleReportStudents(db, classroom.id)) {
            cycles::RegisterStudent student;
            student.id = s.id.value_or(0);
            student.name = s.name;
            student.isExempted = s.isExempted;
            reg.students.append(student);
        }
        cycles::readRegisterAttendance(hub, cycleId, classroom.id, penalties, reg);
        ClassAttendanceStats stats;
        stats.className = classNameOf(classroom);
        stats.behaviourMax = reg.behaviourMax;
        stats.enrolledCount = reg.students.size();
        qint64 attending = 0, counted = 0, marked = 0;
        double markSum = 0;
        for (const cycles::RegisterStudent &student : std::as_const(reg.students)) {
            // Exempted students are not skipped: they count in the enrolled total too, and their
            // figures go into the sums like the others.
            if (student.isExempted)
                ++stats.exemptedCount;
            const cycles::RegisterFigures figures = cycles::registerFigures(reg, student);
            stats.absenceCount += figures.absent;
            stats.noKitOrLateCount += figures.late + figures.noKit;
            attending += figures.attending();
            counted += figures.counted();
            // A student without a mark is left out of the mean instead of weighing as 0: marks of
            // 4 and 5 and one missing give 4.5, not 3.
            if (const std::optional<double> mark = cycles::registerMark(reg, student, figures)) {
                markSum += *mark;
                ++marked;
            }
        }
        // Nothing counted reads as full presence and avoids a division by zero. With 45 attending
        // out of 50 counted the rate is 90.
        stats.presenceRate = counted < 1 ? 100.0 : double(attending) / double(counted) * 100.0;
        // A class without a single mark shows the full behaviour mark.
        stats.behaviourScore = marked > 0 ? markSum / double(marked) : reg.behaviourMax;
        out.append(stats);
    }
    if (out.isEmpty()) {
        ClassAttendanceStats fallback;
        fallback.className = kDefaultClassName;
        fallback.behaviourMax = marks::behaviourMaxForLevel(level);
        out.append(fallback);
    }
    return out;
}

// Gives one entry per class, in order. A class without conceptual records keeps the default
// figures of its struct, with no division by its zero rows.
QList<ClassConceptualStats> CycleDetailedReport::loadConceptualStats(data::Database &db, qint64 cycleId,
                                                                     const QList<data::Classroom> &classes)
{
    QList<ClassConceptualStats> out;
    for (const data::Classroom &classroom : classes) {
        ClassConceptualStats stats;
        stats.className = classNameOf(classroom);
        const QList<ConceptualParts> rows = cycleReportConceptual(db, cycleId, classroom.id);
        if (!rows.isEmpty()) {
            double notebook = 0, test = 0, sum = 0;
            qint64 passed = 0;
            // The lowest mark starts from the top of the scale so that the first mark can bring it
            // down. It is set only when there are rows, or an empty class would show the maximum
            // as its lowest mark.
            stats.minMark = marks::kConceptualMax;
            for (const ConceptualParts &row : rows) {
                // A missing part adds 0 while its row still counts in the divisor: a notebook of 4
                // and a missing one give a mean of 2.
                notebook += row.notebook.value_or(0);
                test += row.test.value_or(0);
                // The mark gets the optional parts and not the zeros used above, so the treatment
                // of a missing part is left to the marking rule.
                const double mark = marks::conceptualMark(row.notebook, row.test);
                sum += mark;
                stats.minMark = std::min(stats.minMark, mark);
                stats.maxMark = std::max(stats.maxMark, mark);
                // Exactly half of the maximum is a pass.
                if (mark >= marks::kConceptualMax / 2)
                    ++passed;
            }
            const double n = double(rows.size());
            stats.assessedCount = rows.size();
            stats.notebookMean = notebook / n;
            stats.testMean = test / n;
            stats.conceptualMean = sum / n;
            stats.successRate = double(passed) / n * 100.0;
        }
        out.append(stats);
    }
    if (out.isEmpty())
        out.append(ClassConceptualStats{.className = kDefaultClassName});
    return out;
}

// Endurance and gymnastics have result tables of their own with fixed rows. The other families
// share the tables of criteria, and only there does the sport's name serve again, to find the
// shared criteria.
QList<CriterionComparisonRow> CycleDetailedReport::loadCriterionComparison(data::Database &db, qint64 cycleId,
                                                                           const QString &sportName,
                                                                           const QString &level)
{
    switch (assessment::sportFamilyOf(sportName)) {
    case assessment::SportFamily::endurance:
        return enduranceRows(db, cycleId, level);
    case assessment::SportFamily::gymnastics:
        return gymRows(db, cycleId, level);
    case assessment::SportFamily::athletics:
    case assessment::SportFamily::criteria:
        break;
    }
    return criteriaRows(db, cycleId, sportName, level);
}

// Runs the synthesis computation once per class and averages its rows. Each class gets an entry;
// one whose students are all exempted keeps the default figures.
QList<ClassFinalMarkStats> CycleDetailedReport::loadClassFinalMarks(data::RepositoryHub &hub,
                                                                    const data::Cycle &cycle,
                                                                    const QList<data::Classroom> &classes,
                                                                    const QString &level)
{
    auto &db = *hub.databaseHelper().database();
    QList<ClassFinalMarkStats> out;
    for (const data::Classroom &classroom : classes) {
        ClassFinalMarkStats stats;
        stats.className = classNameOf(classroom);
        QList<data::StudentRecord> students = cycleReportStudents(db, classroom.id);
        // Must come before the synthesis inputs are read, so that these hold only the students who
        // are marked.
        students.removeIf([](const data::StudentRecord &s) { return s.isExempted; });
        if (!students.isEmpty()) {
            const marks::SynthesisInputs inputs = marks::readSynthesisInputs(
                hub, cycle.id, levelOf(classroom, level), cycle.sportName, cycle.sportType, students);
            const QList<marks::CycleSynthesisRow> rows = marks::computeSynthesisRows(inputs);
            double motor = 0, conceptual = 0, behaviour = 0, total = 0;
            qint64 passed = 0;
            // Starts from 20 so that the first total can lower it; the line after the means puts
            // it back to 0 if the computation returned no rows.
            stats.minMark = 20;
            for (const marks::CycleSynthesisRow &row : rows) {
                // Gymnastics rows carry their motor mark in one field, other sports in two parts
                // that have to be added.
                motor += row.isGymnastics() ? row.gymMotor : row.individual + row.collective;
                conceptual += row.conceptual;
                behaviour += row.behaviour;
                total += row.total;
                stats.minMark = std::min(stats.minMark, row.total);
                stats.maxMark = std::max(stats.maxMark, row.total);
                // A total of exactly 10 passes.
                if (row.total >= 10)
                    ++passed;
            }
            // At least 1, so that an empty result gives means of 0 and not a division by zero.
            const double n = std::max<double>(1, rows.size());
            stats.motorMean = motor / n;
            stats.conceptualMean = conceptual / n;
            stats.behaviourScore = behaviour / n;
            stats.generalMean = total / n;
            stats.successRate = double(passed) / n * 100.0;
            if (rows.isEmpty())
                stats.minMark = 0;
        }
        out.append(stats);
    }
    if (out.isEmpty()) {
        ClassFinalMarkStats fallback;
        fallback.className = kDefaultClassName;
        fallback.behaviourScore = marks::behaviourMaxForLevel(level);
        out.append(fallback);
    }
    return out;
}

// Collects what the pages need, in an order that matters: the cycle gives the sport and the school
// year, the year and the level give the classes, and the classes give the figures. exportReport
// runs it on the worker, so it must not touch a widget.
CycleReportData CycleDetailedReport::read(data::RepositoryHub &hub, qint64 cycleId, const QString &level,
                                          const cycles::PenaltyScaleCache &penalties)
{
    auto &db = *hub.databaseHelper().database();
    CycleReportData out;
    out.header = exportkit::readReportHeaderInfo(db, data::currentSchoolYearLabel());
    // A bare cycle with only its id stands in when the id is below 1 or no row is found. The
    // report then goes on with semester 1 and school year 0, which reads every year.
    data::Cycle cycle;
    cycle.id = cycleId;
    cycle.sportName.clear();
    bool found = false;
    if (cycleId >= 1) {
        if (const std::optional<data::Cycle> row = hub.cycleRepository()->getCycleById(cycleId)) {
            cycle = *row;
            found = true;
        }
    }
    CycleReportInputs &in = out.inputs;
    in.sportName = cycle.sportName.trimmed().isEmpty() ? QStringLiteral("EPS") : cycle.sportName.trimmed();
    in.semesterLabel = QStringLiteral("Semestre ") + QString::number(found ? cycle.semester : 1);
    const qint64 schoolYearId = found ? cycle.schoolYearId : 0;
    in.levelCode = level.trimmed();
    // With no level given, the first level in the query's order is taken, or "TC" if there is
    // none.
    if (in.levelCode.isEmpty())
        in.levelCode = cycleReportLevels(db, schoolYearId).value(0, QStringLiteral("TC"));
    out.classes = cycleReportClasses(db, in.levelCode, schoolYearId);
    // If the level has no active class, the class tied to the cycle is used instead. It may have
    // another level than levelCode; the attendance and final marks then follow the class's own
    // level through levelOf.
    if (out.classes.isEmpty() && cycle.classroomId.value_or(0) >= 1) {
        if (const auto own = hub.classroomRepository()->getClassroomById(*cycle.classroomId))
            out.classes.append(*own);
    }
    QStringList names;
    for (const data::Classroom &c : std::as_const(out.classes))
        names << c.name;
    in.scopeLabel = cycleReportScopeLabel(in.levelCode, names);
    in.behaviourMax = marks::behaviourMaxForLevel(in.levelCode);
    in.conceptualMax = marks::kConceptualMax;
    in.motorMax = marks::motorMaxForLevel(in.levelCode);

    in.attendance = loadAttendanceStats(hub, cycleId, out.classes, in.levelCode, penalties);
    in.conceptual = loadConceptualStats(db, cycleId, out.classes);
    in.criteria = loadCriterionComparison(db, cycleId, in.sportName, in.levelCode);
    // Gives the final marks the same trimmed sport name as the criterion comparison, "EPS"
    // included when the cycle has none.
    cycle.sportName = in.sportName;
    in.finalMarks = loadClassFinalMarks(hub, cycle, out.classes, in.levelCode);
    return out;
}

// Sport and scope are free text, so both are cleaned for use in a file name. The name holds the
// day but no time, so two exports of the same sport and scope on one day get the same name.
QString CycleDetailedReport::fileName(const CycleReportInputs &in, const QDate &today)
{
    return QStringLiteral("Rapport_Pedagogique_Cycle_") + exportkit::sanitizeFileName(in.sportName) +
           QLatin1Char('_') + exportkit::sanitizeFileName(in.scopeLabel) + QLatin1Char('_') +
           today.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(".pdf");
}

// Lays out the pages and saves them in one go. A failed save comes back in the result, which the
// caller has to test; the day is passed in, so the file name depends only on the arguments.
exportkit::ExportResult CycleDetailedReport::write(const CycleReportData &data, const QDate &today)
{
    const CycleReportInputs &in = data.inputs;
    const auto document =
        CycleDetailedReportPages::document(in, data.header, exportkit::pdf::PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(in.scopeLabel, QString(), fileName(in, today),
                                                   exportkit::ExportFolderType::cycleBilan, in.levelCode,
                                                   *document, in.sportName);
}

// Returns at once; the work goes on in callbacks after the two reads. The future gives a failure,
// with its message, for a cancelled export as well as for an error.
QFuture<exportkit::ExportResult> CycleDetailedReport::exportReport(QWidget *context, const data::Cycle &cycle,
                                                                   CycleReportServices services)
{
    // Shared, because the callbacks that finish it run after this function has returned. Each
    // lambda below holds finish by value and thereby keeps the promise alive.
    auto promise = std::make_shared<QPromise<exportkit::ExportResult>>();
    promise->start();
    // Ends the export, so a path may call it only once and must not go on to the next step
    // afterwards.
    const auto finish = [promise](const exportkit::ExportResult &result) {
        promise->addResult(result);
        promise->finish();
    };
    // Turns null when the widget is destroyed, which a plain pointer kept by the callbacks would
    // not do. shown() also refuses a screen that exists but is hidden.
    QPointer<QWidget> screen(context);
    const auto shown = [screen] { return screen && screen->isVisible(); };
    // Logs in each case, shows the message only if the screen is still there, then finishes the
    // promise. A caller must therefore return after it and not call finish itself.
    const auto fail = [shown, screen, finish](const QString &french, const QString &detail) {
        platform::Log::program(QStringLiteral("Detailed cycle report failed: ") + detail);
        if (shown())
            app::SnackBar::show(screen, kErrorPrefix + french,
                                {.duration = 4s, .background = app::colors::error});
        finish(exportkit::ExportResult::failure(kErrorPrefix + french));
    };
    data::RepositoryHub *hub = services.hub;
    // The future is already finished when it is returned here, so the caller handles this case
    // like any later failure.
    if (!hub || !context) {
        fail(kReadFailed, QStringLiteral("no repository hub"));
        return promise->future();
    }
    // A copy, since the read happens later on the worker; without a cache in the services a
    // default one is used.
    const cycles::PenaltyScaleCache penalties =
        services.penalties ? *services.penalties : cycles::PenaltyScaleCache();
    const qint64 schoolYearId = cycle.schoolYearId;
    const auto onError = [fail](std::exception_ptr error) { fail(kReadFailed, failureDetail(error)); };

    // Once the level is known: the reads on the worker, then the file and the result dialog.
    const auto build = [hub, cycle, penalties, screen, shown, fail, finish, onError](const QString &level) {
        if (!shown()) {
            finish(exportkit::ExportResult::failure(kCancelled));
            return;
        }
        app::SnackBar::show(screen, QStringLiteral("Génération du rapport détaillé du cycle en cours..."),
                            {.duration = 2s});
        // Only values go to the worker: the id, the level and the penalty copy. The cycle itself
        // is read again there, so the figures use the saved row and not the object held by the
        // screen.
        platform::whenDone(
            hub->run([cycleId = cycle.id, level, penalties](data::RepositoryHub &h) {
                return CycleDetailedReport::read(h, cycleId, level, penalties);
            }),
            screen.data(),
            [cycle, level, screen, shown, fail, finish](const CycleReportData &data) {
                if (data.classes.isEmpty()) {
                    const QString none = QStringLiteral("Aucune classe active trouvée pour le niveau ") +
                                         data.inputs.levelCode + QLatin1Char('.');
                    if (shown())
                        app::SnackBar::show(screen, none,
                                            {.duration = 4s, .background = app::colors::accent});
                    finish(exportkit::ExportResult::failure(none));
                    return;
                }
                const exportkit::ExportResult result = write(data, platform::Clock::today());
                // The message of a failed save serves both the teacher and the log, unlike a
                // failed read, where the two differ.
                if (!result) {
                    fail(result.error, result.error);
                    return;
                }
                // The result is handed over before the dialog opens, and also when the screen is
                // hidden: the file exists by then, so leaving the screen no longer counts as a
                // cancel.
                finish(result);
                if (shown())
                    exportkit::ExportResultDialog::show(screen, result.path,
                                                        QStringLiteral("Cycle ") +
                                                            QString::number(cycle.cycleNumber) +
                                                            QStringLiteral(" : ") + cycle.sportName +
                                                            QStringLiteral(" (") + level + QLatin1Char(')'),
                                                        QStringLiteral("Rapport Détaillé du Cycle Généré"));
            },
            onError);
    };

    // First read: the levels of the cycle's school year, which decide whether the teacher has to
    // be asked at all.
    platform::whenDone(
        hub->run([schoolYearId](data::RepositoryHub &h) {
            return cycleReportLevels(*h.databaseHelper().database(), schoolYearId);
        }),
        context,
        [screen, shown, finish, build](const QStringList &levels) {
            if (levels.isEmpty()) {
                const QString none =
                    QStringLiteral("Aucune classe active trouvée pour déterminer le niveau scolaire.");
                if (shown())
                    app::SnackBar::show(screen, none, {.duration = 4s, .background = app::colors::accent});
                finish(exportkit::ExportResult::failure(none));
                return;
            }
            // A single level needs no choice, so the dialog is skipped.
            if (levels.size() == 1) {
                build(levels.first());
                return;
            }
            // Tested before the dialog, which takes the screen as its parent and must not open
            // over one that is hidden or gone.
            if (!shown()) {
                finish(exportkit::ExportResult::failure(kCancelled));
                return;
            }
            const std::optional<QString> chosen = CycleLevelDialog::choose(screen, levels);
            // Closing the dialog without a choice ends the export quietly: the future gets the
            // cancelled message, and no error is logged or shown.
            if (!chosen) {
                finish(exportkit::ExportResult::failure(kCancelled));
                return;
            }
            build(*chosen);
        },
        onError);
    return promise->future();
}

} // namespace zoz::reports

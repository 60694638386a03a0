/*
 * Turns the state of the summative screen into an Excel grid or a PDF sheet and tells the teacher
 * how it went. Both exports pass through runExport, which copies what it needs from the notifier,
 * reads the header and any synthesis marks through the hub, hands them to the format's writer and
 * then opens that format's result dialog. The options dialog leads to these two exports and to the
 * analytic report for one class or for all. The screen and the notifier are held there through
 * weak pointers, since either can be gone by the time an entry is chosen.
 */
#include "analytics/SummativeExports.h"

#include "app/theme/AppColors.h"
#include "app/widgets/SnackBar.h"
#include "assessment/AssessmentNotifier.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ExportFormatDialog.h"
#include "export_kit/ExportResultDialog.h"
#include "marks/SynthesisComputation.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "analytics/EvaluationGridExcelBuilder.h"
#include "analytics/SummativeAnalyticExport.h"
#include "sheets/OfficialSheetPdfBuilder.h"

#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <chrono>

namespace zoz::reports {

namespace {

using namespace std::chrono_literals;

const QString kNoStudent = QStringLiteral("⚠️ Aucun élève à exporter.");

// What the database adds to the screen's state. finalMarks is keyed by student id and stays empty
// unless the cycle is a gymnastics one.
struct DocumentReads
{
    exportkit::ReportHeaderInfo header;
    QMap<qint64, SummativeFinalMark> finalMarks;
};

// The footer's identity, and for a gymnastics cycle the marks out of 20 of the synthesis.
DocumentReads readDocument(data::RepositoryHub &hub, const SummativeExportInputs &in,
                           std::optional<data::Cycle> cycle)
{
    DocumentReads out;
    out.header =
        exportkit::readReportHeaderInfo(*hub.databaseHelper().database(), data::currentSchoolYearLabel());
    // The header is filled by now, so other sport families, or a state without a cycle, leave with
    // a complete result and no marks.
    if (in.family != assessment::SportFamily::gymnastics || !cycle)
        return out;
    const marks::SynthesisInputs inputs =
        marks::readSynthesisInputs(hub, cycle->id, in.level, cycle->sportName, cycle->sportType, in.students);
    // The three values go in by position: conceptual, behaviour, total. A row whose student has no
    // id is filed under 0, and a later row with the same key replaces the earlier one.
    for (const marks::CycleSynthesisRow &row : marks::computeSynthesisRows(inputs))
        out.finalMarks.insert(row.student.id.value_or(0), {row.conceptual, row.behaviour, row.total});
    return out;
}

using Writer = std::function<exportkit::ExportResult(const SummativeExportInputs &, const DocumentReads &)>;
using Done = std::function<void(QWidget *, const SummativeExportInputs &, const exportkit::ExportResult &)>;

// The returned future ends in one of three ways: at once with the no-student failure, with
// errorText after a null hub or a failed read or write, or with the writer's own successful
// result. The writer gets the inputs with the marks already merged in; done runs only after a
// success.
QFuture<exportkit::ExportResult> runExport(QWidget *context, assessment::AssessmentNotifier &notifier,
                                           SheetExportServices services, const QString &errorText,
                                           Writer write, Done done)
{
    // Checked before the hub, so a class without students gets the no-student message whatever the
    // services hold. It is shown in the accent colour, and nothing is read or written.
    const std::optional<SummativeExportInputs> inputs = summativeInputsOf(notifier);
    if (!inputs) {
        app::SnackBar::show(context, kNoStudent, {.duration = 4s, .background = app::colors::accent});
        return platform::readyFuture(exportkit::ExportResult::failure(kNoStudent));
    }
    // QPromise can be moved but not copied, while the callbacks below are copied into one another,
    // so they share one promise through a shared_ptr.
    auto promise = std::make_shared<QPromise<exportkit::ExportResult>>();
    promise->start();
    QPointer<QWidget> screen(context);
    // Each path through the export calls this once. The result has to be added before finish(),
    // because a finished promise accepts no more results.
    const auto finish = [promise](const exportkit::ExportResult &result) {
        promise->addResult(result);
        promise->finish();
    };
    // The teacher reads a French sentence; the detail goes to the log.
    const auto fail = [screen, errorText, finish](const QString &detail) {
        platform::Log::program(QStringLiteral("Summative export failed: ") + detail);
        // The screen may have closed during the read. The message is then skipped, but the future
        // still gets its failure.
        if (screen)
            app::SnackBar::show(screen, errorText, {.duration = 4s, .background = app::colors::error});
        finish(exportkit::ExportResult::failure(errorText));
    };
    data::RepositoryHub *hub = services.hub;
    if (!hub) {
        fail(QStringLiteral("no repository hub"));
        return promise->future();
    }
    // Cycle and inputs are copied before the read starts, so edits made on the screen meanwhile do
    // not reach the document.
    const std::optional<data::Cycle> cycle = notifier.state().cycle;
    const SummativeExportInputs in = *inputs;
    platform::whenDone(
        hub->run([in, cycle](data::RepositoryHub &h) { return readDocument(h, in, cycle); }), context,
        [in, write, done, fail, finish, screen](const DocumentReads &reads) {
            // The captured inputs are const inside this lambda, so the marks go into a copy.
            // Writer and result dialog both receive that copy.
            SummativeExportInputs document = in;
            document.finalMarks = reads.finalMarks;
            const exportkit::ExportResult result = write(document, reads);
            // A writer reports failure in its return value. For the PDF, result.error goes to the
            // log, while the snack bar and the future carry "Erreur export PDF".
            if (!result) {
                fail(result.error);
                return;
            }
            // The future ends before the dialog opens, so a caller gets the result of a written
            // file even when the screen is gone.
            finish(result);
            if (screen)
                done(screen, document, result);
        },
        [fail](std::exception_ptr error) { fail(platform::errorText(error)); });
    return promise->future();
}

// Ends the sentence of a result dialog: class "6A" and activity "Gymnastique" give "6A
// (Gymnastique).".
QString forWhom(const SummativeExportInputs &in)
{
    return in.className + QStringLiteral(" (") + in.activity + QStringLiteral(").");
}

// The class and whole-level entries of the summative analytic report.
exportkit::ExportFormatOptions summativeAnalyticOptions(QPointer<QWidget> screen,
                                                        QPointer<assessment::AssessmentNotifier> source,
                                                        SheetExportServices services)
{
    // The source must still be alive here, as it is read without a check. The titles keep the
    // class and sport of this moment, whereas the report's request is built from the notifier when
    // an entry is chosen.
    const auto &state = source->state();
    const QString className = state.classroom && !state.classroom->name.isEmpty() ? state.classroom->name
                                                                                  : QStringLiteral("Classe");
    // The name is trimmed before use, so " Basket " shows as "Basket"; a blank name or a missing
    // cycle shows as "EPS".
    const QString sport = state.cycle && !state.cycle->sportName.trimmed().isEmpty()
                              ? state.cycle->sportName.trimmed()
                              : QStringLiteral("EPS");
    // Builds the callback for one entry: action(false) asks for the report of the class,
    // action(true) for that of all classes. The flag is fixed now, the pointers are tested on the
    // click.
    const auto action = [screen, source, services](bool multiClass) {
        return [screen, source, services, multiClass] {
            if (screen && source)
                exportSummativeAnalyticReport(screen, services.hub,
                                              summativeAnalyticAsk(*source, multiClass));
        };
    };
    exportkit::ExportFormatOptions options;
    options.classAnalyticTitle = QStringLiteral("Rapport Analytique Sommatif (") + className + u')';
    options.classAnalyticSubtitle =
        QStringLiteral("Progression TD ➔ TB, taux d'acquisition et bilan d'apprentissage");
    options.classAnalyticAction = action(false);
    options.multiClassTitle = QStringLiteral("Rapport Analytique Sommatif (Toutes les classes)");
    options.multiClassSubtitle = QStringLiteral("Comparatif inter-classes et bilan sommatif pour ") + sport;
    options.multiClassAction = action(true);
    return options;
}

} // namespace

// Reads the notifier's full student list and gives nullopt when it is empty; runExport relies on
// that to stop early.
std::optional<SummativeExportInputs> summativeInputsOf(const assessment::AssessmentNotifier &notifier)
{
    // The sheet and the grid are the class's: every student who is not exempted, in class order,
    // whatever the screen's filters, order or groups show.
    const auto &state = notifier.state();
    const QList<data::StudentRecord> &students = state.students;
    if (students.isEmpty())
        return std::nullopt;
    const QString className =
        summativeClassName(state.classroom ? state.classroom->name : QString(), notifier.classroomId());
    return summativeExportInputs(notifier.scoreInputs(), students, className);
}

void showSummativeExportOptions(QWidget *context, assessment::AssessmentNotifier &notifier,
                                SheetExportServices services)
{
    QPointer<QWidget> screen(context);
    QPointer<assessment::AssessmentNotifier> source(&notifier);
    // The first callback is the Excel entry, the second the PDF entry. Swapping them would still
    // compile, as both take no arguments.
    exportkit::ExportFormatDialog::show(
        context,
        [screen, source, services] {
            if (screen && source)
                exportSummativeGridExcel(screen, *source, services);
        },
        [screen, source, services] {
            if (screen && source)
                exportSummativeSheetPdf(screen, *source, services);
        },
        summativeAnalyticOptions(screen, source, services));
}

QFuture<exportkit::ExportResult> exportSummativeSheetPdf(QWidget *context,
                                                         assessment::AssessmentNotifier &notifier,
                                                         SheetExportServices services)
{
    return runExport(
        context, notifier, services, QStringLiteral("Erreur export PDF"),
        [](const SummativeExportInputs &in, const DocumentReads &reads) {
            return OfficialSheetPdfBuilder::buildSummativeSheetFile(in, reads.header);
        },
        [](QWidget *screen, const SummativeExportInputs &in, const exportkit::ExportResult &result) {
            exportkit::ExportResultDialog::show(screen, result.path,
                                                QStringLiteral("Document officiel A4 Portrait généré pour ") +
                                                    forWhom(in),
                                                QStringLiteral("Bilan Sommatif PDF Exporté"));
        });
}

QFuture<exportkit::ExportResult> exportSummativeGridExcel(QWidget *context,
                                                          assessment::AssessmentNotifier &notifier,
                                                          SheetExportServices services)
{
    // The writer ignores the reads: runExport has already put the marks into its inputs, and the
    // grid builder takes no header.
    return runExport(
        context, notifier, services, QStringLiteral("Erreur export"),
        [](const SummativeExportInputs &in, const DocumentReads &) {
            return EvaluationGridExcelBuilder::buildSummativeGrid(in);
        },
        [](QWidget *screen, const SummativeExportInputs &in, const exportkit::ExportResult &result) {
            exportkit::ExportResultDialog::show(
                screen, result.path,
                QStringLiteral("La grille d'évaluation sommative (.xlsx) a été générée pour ") + forWhom(in),
                QStringLiteral("Bilan Sommatif Exporté"));
        });
}

} // namespace zoz::reports

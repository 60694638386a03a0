/*
 * Turns what the diagnostic screen currently shows into a PDF sheet or an Excel grid and tells the
 * teacher how it went. Both exports start from diagnosticSheetDataOf, which copies the notifier's
 * state into a plain value, and stop early with a snack bar when no student is listed. The Excel
 * path runs straight through and returns a future that is already finished. The PDF path first
 * reads the report header through the hub and builds the file in the callback, so the screen may
 * be gone by then and is held by QPointer. Failures are turned into a failed ExportResult, never
 * an exception for the caller.
 */
#include "analytics/DiagnosticExports.h"

#include "app/theme/AppColors.h"
#include "app/widgets/SnackBar.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "diagnostic/DiagnosticEvalNotifier.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "domain/reports/SummativeExportInputs.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ExportResultDialog.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "analytics/DiagnosticWorkbooks.h"
#include "sheets/OfficialSheetPdfBuilder.h"

#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <chrono>

namespace zoz::reports {

namespace {

using namespace std::chrono_literals;

// The two error prefixes are joined to a message before display: kPdfError with kUnexpected reads
// "Erreur export PDF: le document n'a pas pu être créé."
const QString kNoStudent = QStringLiteral("⚠️ Aucun élève à exporter.");
const QString kPdfError = QStringLiteral("Erreur export PDF: ");
const QString kGridError = QStringLiteral("Erreur export: ");
const QString kUnexpected = QStringLiteral("le document n'a pas pu être créé.");

// The teacher reads a French sentence; the detail goes to the log.
exportkit::ExportResult failed(QWidget *screen, const QString &prefix, const QString &message,
                               const QString &detail)
{
    // Logged before the screen is tested, so the detail is kept even when there is no widget left
    // to show the snack bar on.
    platform::Log::program(QStringLiteral("Diagnostic export failed: ") + detail);
    if (screen)
        app::SnackBar::show(screen, prefix + message, {.duration = 4s, .background = app::colors::error});
    // The result carries the same sentence as the snack bar, without the logged detail.
    return exportkit::ExportResult::failure(prefix + message);
}

// An empty list also counts as a failure for whoever holds the future; only the accent colour sets
// it apart from an error on screen. Both callers use it before any asynchronous step, so the raw
// pointer is enough here.
exportkit::ExportResult noStudent(QWidget *context)
{
    app::SnackBar::show(context, kNoStudent, {.duration = 4s, .background = app::colors::accent});
    return exportkit::ExportResult::failure(kNoStudent);
}

} // namespace

std::optional<DiagnosticSheetData> diagnosticSheetDataOf(const diagnostic::DiagnosticNotifier &notifier)
{
    const diagnostic::DiagnosticScreenState &state = notifier.state();
    // The empty list is the only case that gives nullopt; every other gap below is filled with a
    // default.
    if (state.students.isEmpty())
        return std::nullopt;
    DiagnosticSheetData in;
    in.students = state.students;
    in.className =
        summativeClassName(state.classroom ? state.classroom->name : QString(), notifier.classroomId());
    // Without a classroom the level falls back to "TC", whatever level the state holds.
    in.level = state.classroom ? state.level : QStringLiteral("TC");
    in.sportName = state.sportName().isEmpty() ? QStringLiteral("Basketball") : state.sportName();
    // Derived from the name after its default is applied, so an empty sport gives the family of
    // "Basketball" and name and family cannot disagree.
    in.family = assessment::sportFamilyOf(in.sportName);

    const diagnostic::DiagnosticEvalState &evals = notifier.evals()->state();
    in.criteria = evals.criteria;
    in.subCriteria = evals.subCriteria;
    // Both fields come from the same evals.levels: the raw selections, and the same marks
    // regrouped per student for the grid.
    in.selections = evals.levels;
    in.subCriterionLevels = diagnostic::studentSubCriterionLevels(evals.levels);

    in.gymMasteries = state.gymLevels;
    in.runsByStudent = state.diagnosticRuns;
    in.enduranceConfig = state.enduranceConfig;
    // performanceTexts stays unset for other sports, and the criteria grid relies on that to leave
    // out its performance column. When it is set, each listed student has an entry, blank if
    // nothing was typed. Students without an id share key 0.
    if (in.family == assessment::SportFamily::endurance ||
        assessment::isDiagnosticAthleticsSport(in.sportName)) {
        QMap<qint64, QString> texts;
        for (const data::StudentRecord &student : std::as_const(in.students)) {
            const qint64 id = student.id.value_or(0);
            texts.insert(id, state.performanceFields.value(id));
        }
        in.performanceTexts = texts;
    }
    return in;
}

void showDiagnosticExportOptions(QWidget *context, diagnostic::DiagnosticNotifier &notifier,
                                 SheetExportServices services, const exportkit::ExportFormatOptions &options)
{
    // The callbacks run when the teacher picks a format, at which point the screen or its notifier
    // may have been destroyed. Both are therefore tested again, and the services are captured by
    // value.
    QPointer<QWidget> screen(context);
    QPointer<diagnostic::DiagnosticNotifier> source(&notifier);
    exportkit::ExportFormatDialog::show(
        context,
        [screen, source] {
            // The first callback is the Excel choice and the second the PDF one. Their futures are
            // dropped, since each export reports its own outcome on screen.
            if (screen && source)
                exportDiagnosticGridExcel(screen, *source);
        },
        [screen, source, services] {
            if (screen && source)
                exportDiagnosticSheetPdf(screen, *source, services);
        },
        options);
}

QFuture<exportkit::ExportResult> exportDiagnosticSheetPdf(QWidget *context,
                                                          diagnostic::DiagnosticNotifier &notifier,
                                                          SheetExportServices services)
{
    // The inputs are taken before the header is read, so edits made on the screen in the meantime
    // do not reach the PDF.
    const std::optional<DiagnosticSheetData> inputs = diagnosticSheetDataOf(notifier);
    if (!inputs)
        return platform::readyFuture(noStudent(context));
    QPointer<QWidget> screen(context);
    if (!services.hub)
        return platform::readyFuture(
            failed(screen, kPdfError, kUnexpected, QStringLiteral("no repository hub")));

    // QPromise can only be moved, while the success and the error callback each need it; the
    // shared pointer lets both copies of finish reach the same promise. Each path must call finish
    // exactly once.
    auto promise = std::make_shared<QPromise<exportkit::ExportResult>>();
    promise->start();
    const auto finish = [promise](const exportkit::ExportResult &result) {
        promise->addResult(result);
        promise->finish();
    };
    const DiagnosticSheetData in = *inputs;
    // Only the header needs the database, so only that read goes through the hub; the sheet itself
    // is built in the callback from the captured copy.
    platform::whenDone(
        services.hub->run([](data::RepositoryHub &h) {
            return exportkit::readReportHeaderInfo(*h.databaseHelper().database(),
                                                   data::currentSchoolYearLabel());
        }),
        context,
        [in, screen, finish](const exportkit::ReportHeaderInfo &header) {
            exportkit::ExportResult result;
            try {
                // An exception escaping from here would leave the caller's future without a
                // result, so it is caught and turned into a failed one.
                result = OfficialSheetPdfBuilder::buildDiagnosticSheetFile(in, header);
            } catch (...) {
                finish(failed(screen, kPdfError, kUnexpected, platform::errorText(std::current_exception())));
                return;
            }
            if (!result) {
                // A failure returned by the builder has its own message, which is shown as it
                // stands; kUnexpected is kept for exceptions.
                finish(failed(screen, kPdfError, result.error, result.error));
                return;
            }
            // The outcome is published before the dialog opens, so code waiting on the future
            // depends neither on the dialog nor on the screen still being there.
            finish(result);
            if (screen)
                exportkit::ExportResultDialog::show(
                    screen, result.path,
                    QStringLiteral("Document officiel A4 Portrait généré pour ") + in.className +
                        QStringLiteral(" (") + in.sportName + QStringLiteral(")."),
                    QStringLiteral("Test Diagnostique PDF Exporté"));
        },
        [screen, finish](std::exception_ptr error) {
            finish(failed(screen, kPdfError, kUnexpected, platform::errorText(error)));
        });
    return promise->future();
}

QFuture<exportkit::ExportResult> exportDiagnosticGridExcel(QWidget *context,
                                                           diagnostic::DiagnosticNotifier &notifier)
{
    const std::optional<DiagnosticSheetData> inputs = diagnosticSheetDataOf(notifier);
    if (!inputs)
        return platform::readyFuture(noStudent(context));
    // A reference is enough, unlike in the PDF export, because nothing here outlives this
    // function.
    const DiagnosticSheetData &in = *inputs;
    QPointer<QWidget> screen(context);
    exportkit::ExportResult result;
    try {
        result = buildDiagnosticGridWorkbook(in);
    } catch (...) {
        return platform::readyFuture(
            failed(screen, kGridError, kUnexpected, platform::errorText(std::current_exception())));
    }
    if (!result)
        return platform::readyFuture(failed(screen, kGridError, result.error, result.error));

    const diagnostic::DiagnosticScreenState &state = notifier.state();
    // Uses the classroom's own name, or "Classe" without one, so the message can differ from the
    // className printed in the grid.
    const QString label =
        (state.classroom ? state.classroom->name : QStringLiteral("Classe")) + QStringLiteral(".");
    QString message, title;
    // The cases mirror the choice made in buildDiagnosticGridWorkbook, so the wording matches the
    // grid that was written; athletics and criteria share one grid and one message. A family given
    // its own workbook needs its own case here too.
    switch (in.family) {
    case assessment::SportFamily::gymnastics:
        message = QStringLiteral("Grille matricielle synthétique (.xlsx) générée pour ");
        title = QStringLiteral("Test Diagnostique Gymnastique Exporté");
        break;
    case assessment::SportFamily::endurance:
        message = QStringLiteral("Grille d'évaluation détaillée (.xlsx) générée pour ");
        title = QStringLiteral("Test Diagnostique Course en Durée Exporté");
        break;
    case assessment::SportFamily::athletics:
    case assessment::SportFamily::criteria:
        message = QStringLiteral("Grille matricielle d'évaluation diagnostique (.xlsx) générée pour ");
        title = QStringLiteral("Test Diagnostique Exporté");
        break;
    }
    if (screen)
        exportkit::ExportResultDialog::show(screen, result.path, message + label, title);
    return platform::readyFuture(result);
}

} // namespace zoz::reports

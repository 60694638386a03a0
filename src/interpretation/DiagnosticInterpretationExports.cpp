#include "interpretation/DiagnosticInterpretationExports.h"

#include "app/widgets/SnackBar.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "domain/cycles/CycleRules.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExportResultDialog.h"
#include "export_kit/ReportHeaderInfo.h"
#include "interpretation/DiagnosticInterpretationNotifier.h"
#include "interpretation/DiagnosticInterpretationWorkbook.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "sheets/DiagnosticInterpretationPdf.h"
#include "sheets/OfficialSheetPdfBuilder.h"

#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <chrono>

namespace zoz::interpretation {

namespace {

using namespace std::chrono_literals;

const QColor kRed(0xF4, 0x43, 0x36);

void showError(QWidget *context, const QString &text)
{
    if (context)
        app::SnackBar::show(context, text, {.duration = 4s, .background = kRed});
}

QString forWhom(const DiagnosticInterpretationExportValues &v)
{
    return v.className + QStringLiteral(" (") + v.sportName + QStringLiteral(").");
}

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

} // namespace

DiagnosticInterpretationExportValues
diagnosticInterpretationExportValues(const DiagnosticInterpretationState &state)
{
    DiagnosticInterpretationExportValues v;
    if (state.classroom && !state.classroom->name.isEmpty())
        v.className = state.classroom->name;
    if (!state.level.isEmpty())
        v.level = state.level;
    if (state.cycle) {
        const QString sport = state.cycle->sportName.trimmed();
        if (!sport.isEmpty())
            v.sportName = sport;
        v.cycleLabel = cycles::formatCycleLabel(*state.cycle);
        if (v.cycleLabel.isEmpty())
            v.cycleLabel = sport;
    }
    return v;
}

QFuture<exportkit::ExportResult>
exportDiagnosticInterpretationPdf(QWidget *context, const DiagnosticInterpretationState &state,
                                  const DiagnosticInterpretationExportServices &services)
{
    const DiagnosticInterpretationExportValues v = diagnosticInterpretationExportValues(state);
    const reports::DiagnosticInterpretationPdfInputs in{v.className, state.criteria, v.level,
                                                        state.interpretations, v.sportName};
    const QString failText = QStringLiteral("Erreur export PDF: ");
    QPointer<QWidget> screen(context);
    if (!services.hub) {
        showError(screen, failText + QStringLiteral("base de données indisponible."));
        return platform::readyFuture(exportkit::ExportResult::failure(failText));
    }
    auto promise = std::make_shared<QPromise<exportkit::ExportResult>>();
    promise->start();
    const auto finish = [promise](const exportkit::ExportResult &result) {
        promise->addResult(result);
        promise->finish();
    };
    platform::whenDone(
        services.hub->run([](data::RepositoryHub &h) {
            return exportkit::readReportHeaderInfo(*h.databaseHelper().database(),
                                                   data::currentSchoolYearLabel());
        }),
        context,
        [screen, in, v, finish, failText](const exportkit::ReportHeaderInfo &header) {
            const exportkit::ExportResult result =
                reports::OfficialSheetPdfBuilder::buildDiagnosticInterpretationPdf(in, header);
            if (!result) {
                platform::Log::program(QStringLiteral("Diagnostic interpretation PDF failed: ") +
                                       result.error);
                showError(screen, failText + result.error);
            } else if (screen) {
                exportkit::ExportResultDialog::show(
                    screen, result.path,
                    QStringLiteral("Document officiel A4 Portrait généré pour ") + forWhom(v),
                    QStringLiteral("Interprétation Diagnostique PDF Exportée"));
            }
            finish(result);
        },
        [screen, finish, failText](std::exception_ptr error) {
            platform::Log::program(QStringLiteral("Diagnostic interpretation PDF failed: ") +
                                   errorText(error));
            showError(screen, failText + QStringLiteral("lecture des données impossible."));
            finish(exportkit::ExportResult::failure(failText));
        });
    return promise->future();
}

exportkit::ExportResult exportDiagnosticInterpretationExcel(QWidget *context,
                                                            const DiagnosticInterpretationState &state)
{
    const DiagnosticInterpretationExportValues v = diagnosticInterpretationExportValues(state);
    const QString failText = QStringLiteral("Erreur export: ");
    const exportkit::ExportResult folder = exportkit::ExportPaths::exportDirectory(
        v.className, exportkit::ExportFolderType::cycleDiagnostic,
        {.cycleLabel = v.cycleLabel, .activityName = v.sportName, .level = v.level});
    exportkit::ExportResult result = folder;
    if (folder) {
        const DiagnosticWorkbookInputs in{v.className, state.criteria, state.interpretations, v.sportName};
        result = buildDiagnosticInterpretationWorkbook(
            in, folder.path,
            diagnosticInterpretationWorkbookName(v.sportName, v.className, platform::Clock::today()));
    }
    if (!result) {
        platform::Log::program(QStringLiteral("Diagnostic interpretation workbook failed: ") + result.error);
        showError(context, failText + result.error);
        return result;
    }
    if (context)
        exportkit::ExportResultDialog::show(
            context, result.path,
            QStringLiteral(
                "L'interprétation des niveaux et profils diagnostiques (.xlsx) a été générée pour ") +
                forWhom(v),
            QStringLiteral("Interprétation Diagnostique Exportée"));
    return result;
}

DiagnosticExportActions diagnosticInterpretationExportActions(QWidget *context,
                                                              const DiagnosticInterpretationState &state,
                                                              DiagnosticInterpretationExportServices services)
{
    QPointer<QWidget> screen(context);
    const auto shared = std::make_shared<const DiagnosticInterpretationState>(state);
    DiagnosticExportActions actions;
    actions.excel = [screen, shared] {
        if (screen)
            exportDiagnosticInterpretationExcel(screen, *shared);
    };
    actions.pdf = [screen, shared, services] {
        if (screen)
            exportDiagnosticInterpretationPdf(screen, *shared, services);
    };
    return actions;
}

} // namespace zoz::interpretation

#include "interpretation/BilanExports.h"

#include "app/widgets/SnackBar.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "domain/cycles/CycleRules.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExportResultDialog.h"
#include "export_kit/ReportHeaderInfo.h"
#include "interpretation/BilanInterpretationNotifier.h"
#include "interpretation/InterpretationBilanWorkbook.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "sheets/BilanInterpretationPdf.h"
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

QString forWhom(const BilanExportValues &v)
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

BilanExportValues bilanExportValues(const BilanInterpretationState &state)
{
    BilanExportValues v;
    if (state.classroom) {
        v.classroomId = state.classroom->id;
        if (!state.classroom->name.isEmpty())
            v.className = state.classroom->name;
        if (!state.level.isEmpty())
            v.level = state.level;
    }
    if (state.cycle) {
        v.cycleId = state.cycle->id;
        v.cycleLabel = cycles::formatCycleLabel(*state.cycle);
        if (!state.cycle->sportName.trimmed().isEmpty())
            v.sportName = state.cycle->sportName.trimmed();
    }
    return v;
}

QFuture<exportkit::ExportResult> exportBilanAnalyticReport(QWidget *context,
                                                           const BilanInterpretationState &state,
                                                           bool multiClass,
                                                           const BilanExportServices &services)
{
    const BilanExportValues v = bilanExportValues(state);
    if (!services.summativeAnalyticReport)
        return platform::readyFuture(exportkit::ExportResult::failure(QStringLiteral("no report hook")));
    reports::SummativeAnalyticRequest request;
    request.classroomId = multiClass ? std::nullopt : v.classroomId;
    request.cycleId = v.cycleId;
    request.level = v.level;
    request.sportName = v.sportName;
    return services.summativeAnalyticReport(context, request, v.className);
}

QFuture<exportkit::ExportResult> exportBilanPdf(QWidget *context, const BilanInterpretationState &state,
                                                const BilanExportServices &services)
{
    const BilanExportValues v = bilanExportValues(state);
    reports::BilanInterpretationPdfInputs in{
        v.className, state.criteria,
        v.level,     state.progressions,
        v.sportName, InterpretationCalculator::summarizeProgression(state.criteria, state.progressions)};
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
                reports::OfficialSheetPdfBuilder::buildBilanInterpretationPdf(in, header);
            if (!result) {
                platform::Log::program(QStringLiteral("Bilan interpretation PDF failed: ") + result.error);
                showError(screen, failText + result.error);
            } else if (screen) {
                exportkit::ExportResultDialog::show(
                    screen, result.path,
                    QStringLiteral("Document officiel A4 Portrait généré pour ") + forWhom(v),
                    QStringLiteral("Interprétation Bilan PDF Exportée"));
            }
            finish(result);
        },
        [screen, finish, failText](std::exception_ptr error) {
            platform::Log::program(QStringLiteral("Bilan interpretation PDF failed: ") + errorText(error));
            showError(screen, failText + QStringLiteral("lecture des données impossible."));
            finish(exportkit::ExportResult::failure(failText));
        });
    return promise->future();
}

exportkit::ExportResult exportBilanExcel(QWidget *context, const BilanInterpretationState &state)
{
    const BilanExportValues v = bilanExportValues(state);
    const QString failText = QStringLiteral("Erreur export: ");
    const exportkit::ExportResult folder = exportkit::ExportPaths::exportDirectory(
        v.className, exportkit::ExportFolderType::cycleBilan,
        {.cycleLabel = v.cycleLabel, .activityName = v.sportName, .level = v.level});
    exportkit::ExportResult result = folder;
    if (folder) {
        const InterpretationBilanInputs in{
            v.className, state.criteria, state.progressions, v.sportName,
            InterpretationCalculator::summarizeProgression(state.criteria, state.progressions)};
        result = buildInterpretationBilanWorkbook(
            in, folder.path,
            interpretationBilanWorkbookName(v.sportName, v.className, platform::Clock::today()));
    }
    if (!result) {
        platform::Log::program(QStringLiteral("Bilan interpretation workbook failed: ") + result.error);
        showError(context, failText + result.error);
        return result;
    }
    if (context)
        exportkit::ExportResultDialog::show(
            context, result.path,
            QStringLiteral(
                "L'interprétation comparative TD ➔ TB avec statistiques (.xlsx) a été générée pour ") +
                forWhom(v),
            QStringLiteral("Interprétation Bilan Exportée"));
    return result;
}

BilanExportActions bilanExportActions(QWidget *context, const BilanInterpretationState &state,
                                      BilanExportServices services)
{
    QPointer<QWidget> screen(context);
    const auto shared = std::make_shared<const BilanInterpretationState>(state);
    const BilanExportValues v = bilanExportValues(state);
    BilanExportActions actions;
    actions.excel = [screen, shared] {
        if (screen)
            exportBilanExcel(screen, *shared);
    };
    actions.pdf = [screen, shared, services] {
        if (screen)
            exportBilanPdf(screen, *shared, services);
    };
    if (services.summativeAnalyticReport) {
        const auto analytic = [screen, shared, services](bool multiClass) {
            return [screen, shared, services, multiClass] {
                if (screen)
                    exportBilanAnalyticReport(screen, *shared, multiClass, services);
            };
        };
        actions.options.classAnalyticTitle =
            QStringLiteral("Rapport Analytique Sommatif (") + v.className + u')';
        actions.options.classAnalyticSubtitle =
            QStringLiteral("Progression TD ➔ TB, taux d'acquisition et bilan d'apprentissage");
        actions.options.classAnalyticAction = analytic(false);
        actions.options.multiClassTitle = QStringLiteral("Rapport Analytique Sommatif (Toutes les classes)");
        actions.options.multiClassSubtitle =
            QStringLiteral("Comparatif inter-classes et bilan sommatif pour ") + v.sportName;
        actions.options.multiClassAction = analytic(true);
    }
    return actions;
}

} // namespace zoz::interpretation

#include "analytics/DiagnosticAnalyticExport.h"

#include "app/theme/AppColors.h"
#include "app/widgets/SnackBar.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExportResultDialog.h"
#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/PdfFonts.h"
#include "interpretation/DiagnosticInterpretationNotifier.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "analytics/DiagnosticAnalyticQueries.h"
#include "sheets/DiagnosticAnalyticReport.h"

#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <chrono>

namespace zoz::reports {

namespace {

using namespace std::chrono_literals;

const QString kErrorText = QStringLiteral("Erreur export rapport diagnostique : ");
const QString kDefaultLevel = QStringLiteral("TC");

struct Reads
{
    DiagnosticAnalyticReads report;
    exportkit::ReportHeaderInfo header;
};

exportkit::ExportResult writeReport(const DiagnosticReportData &data,
                                    const exportkit::ReportHeaderInfo &header, bool wholeLevel)
{
    const exportkit::ExportResult folder =
        wholeLevel
            ? exportkit::ExportPaths::levelAnalyticsDirectory(data.level)
            : exportkit::ExportPaths::exportDirectory(data.classLabel,
                                                      exportkit::ExportFolderType::cycleDiagnostic,
                                                      {.activityName = data.sportName, .level = data.level});
    if (!folder)
        return folder;
    const auto document =
        DiagnosticAnalyticReport::document(data, header, exportkit::pdf::PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(
        data.classLabel, folder.path, DiagnosticAnalyticReport::fileName(data, platform::Clock::today()),
        exportkit::ExportFolderType::cycleDiagnostic, data.level, *document, data.sportName);
}

QString describe(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
    }
    return QStringLiteral("unknown error");
}

exportkit::ExportFormatOptions analyticOptions(QWidget *context, data::RepositoryHub *hub,
                                               const DiagnosticAnalyticAsk &classAsk,
                                               const DiagnosticAnalyticAsk &levelAsk)
{
    QPointer<QWidget> screen(context);
    const auto run = [screen, hub](const DiagnosticAnalyticAsk &ask) {
        return [screen, hub, ask] {
            if (screen)
                exportDiagnosticAnalyticReport(screen, hub, ask);
        };
    };
    exportkit::ExportFormatOptions options;
    options.classAnalyticTitle = QStringLiteral("Rapport Analytique Détaillé (") + classAsk.className + u')';
    options.classAnalyticSubtitle =
        QStringLiteral("Niveaux, profils, besoins prioritaires et recommandations");
    options.classAnalyticAction = run(classAsk);
    options.multiClassTitle = QStringLiteral("Rapport Analytique Détaillé (Toutes les classes)");
    options.multiClassSubtitle =
        QStringLiteral("Comparatif inter-classes et projet de cycle pour ") + levelAsk.sportLabel;
    options.multiClassAction = run(levelAsk);
    return options;
}

} // namespace

QFuture<exportkit::ExportResult> exportDiagnosticAnalyticReport(QWidget *context, data::RepositoryHub *hub,
                                                                const DiagnosticAnalyticAsk &ask)
{
    const bool wholeLevel = !ask.request.classroomId;
    app::SnackBar::show(context,
                        wholeLevel
                            ? QStringLiteral("Génération du rapport analytique multi-classes en cours...")
                            : QStringLiteral("Génération du rapport analytique diagnostique en cours..."),
                        {.duration = 2s});
    auto promise = std::make_shared<QPromise<exportkit::ExportResult>>();
    promise->start();
    QPointer<QWidget> screen(context);
    const auto finish = [promise](const exportkit::ExportResult &result) {
        promise->addResult(result);
        promise->finish();
    };
    // The teacher reads a French sentence; the detail goes to the log.
    const auto fail = [screen, finish](const QString &shown, const QString &detail) {
        platform::Log::program(QStringLiteral("Diagnostic analytic report failed: ") + detail);
        if (screen)
            app::SnackBar::show(screen, kErrorText + shown,
                                {.duration = 4s, .background = app::colors::error});
        finish(exportkit::ExportResult::failure(kErrorText + shown));
    };
    if (!hub) {
        fail(QStringLiteral("base de données indisponible."), QStringLiteral("no repository hub"));
        return promise->future();
    }
    const DiagnosticAnalyticRequest request = ask.request;
    const QString sport = ask.sportLabel;
    const QString className = ask.className;
    platform::whenDone(
        hub->run([request](data::RepositoryHub &h) {
            Reads reads;
            reads.report = readDiagnosticAnalytic(h, request);
            if (!reads.report.warning)
                reads.header = exportkit::readReportHeaderInfo(*h.databaseHelper().database(),
                                                               data::currentSchoolYearLabel());
            return reads;
        }),
        context,
        [screen, finish, fail, wholeLevel, sport, className](const Reads &reads) {
            if (reads.report.warning) {
                if (screen)
                    app::SnackBar::show(screen, *reads.report.warning,
                                        {.duration = 4s, .background = app::colors::accent});
                finish(exportkit::ExportResult::failure(*reads.report.warning));
                return;
            }
            exportkit::ExportResult result;
            try {
                result = writeReport(reads.report.data, reads.header, wholeLevel);
            } catch (...) {
                fail(QStringLiteral("le document n'a pas pu être créé."), describe(std::current_exception()));
                return;
            }
            if (!result) {
                fail(result.error, result.error);
                return;
            }
            finish(result);
            if (!screen)
                return;
            if (wholeLevel)
                exportkit::ExportResultDialog::show(
                    screen, result.path,
                    QStringLiteral("Synthèse diagnostique globale multi-classes pour ") + sport + u'.',
                    QStringLiteral("Rapport Analytique Multi-Classes Exporté"));
            else
                exportkit::ExportResultDialog::show(
                    screen, result.path,
                    QStringLiteral("Analyse diagnostique détaillée générée pour ") + className + u'.',
                    QStringLiteral("Rapport Analytique Détaillé Exporté"));
        },
        [fail](std::exception_ptr error) {
            fail(QStringLiteral("lecture des données impossible."), describe(error));
        });
    return promise->future();
}

DiagnosticAnalyticAsk diagnosticAnalyticAsk(const diagnostic::DiagnosticNotifier &notifier, bool multiClass)
{
    const diagnostic::DiagnosticScreenState &state = notifier.state();
    DiagnosticAnalyticAsk ask;
    const QString sport = state.sportName();
    ask.request.sportName = sport.isEmpty() ? QStringLiteral("Basketball") : sport;
    ask.request.cycleId = state.cycle ? std::optional<qint64>(state.cycle->id) : std::nullopt;
    if (!multiClass)
        ask.request.classroomId = notifier.classroomId();
    ask.request.level = state.classroom && !state.level.isEmpty() ? state.level : kDefaultLevel;
    ask.className = state.classroom && !state.classroom->name.isEmpty() ? state.classroom->name
                                                                        : QStringLiteral("Classe");
    ask.sportLabel = ask.request.sportName;
    return ask;
}

DiagnosticAnalyticAsk interpretationAnalyticAsk(const interpretation::DiagnosticInterpretationState &state,
                                                bool multiClass)
{
    DiagnosticAnalyticAsk ask;
    const QString sport = state.cycle ? state.cycle->sportName.trimmed() : QString();
    ask.request.sportName = sport.isEmpty() ? QStringLiteral("Activité EPS") : sport;
    ask.request.cycleId = state.cycle ? std::optional<qint64>(state.cycle->id) : std::nullopt;
    if (!multiClass)
        ask.request.classroomId = state.classroom ? state.classroom->id : 0;
    ask.request.level = state.classroom && !state.level.isEmpty() ? state.level : kDefaultLevel;
    ask.className = state.classroom && !state.classroom->name.isEmpty() ? state.classroom->name
                                                                        : QStringLiteral("la classe");
    ask.sportLabel = sport.isEmpty() ? QStringLiteral("l'activité") : sport;
    return ask;
}

exportkit::ExportFormatOptions diagnosticAnalyticOptions(QWidget *context,
                                                         diagnostic::DiagnosticNotifier &notifier,
                                                         data::RepositoryHub *hub)
{
    return analyticOptions(context, hub, diagnosticAnalyticAsk(notifier, false),
                           diagnosticAnalyticAsk(notifier, true));
}

exportkit::ExportFormatOptions
interpretationAnalyticOptions(QWidget *context, const interpretation::DiagnosticInterpretationState &state,
                              data::RepositoryHub *hub)
{
    DiagnosticAnalyticAsk classAsk = interpretationAnalyticAsk(state, false);
    // The entry names the class as "Classe" when it has none; the message says "la classe".
    const QString entryName = state.classroom && !state.classroom->name.isEmpty() ? state.classroom->name
                                                                                  : QStringLiteral("Classe");
    exportkit::ExportFormatOptions options =
        analyticOptions(context, hub, classAsk, interpretationAnalyticAsk(state, true));
    options.classAnalyticTitle = QStringLiteral("Rapport Analytique Détaillé (") + entryName + u')';
    return options;
}

} // namespace zoz::reports

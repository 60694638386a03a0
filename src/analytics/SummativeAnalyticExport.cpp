#include "analytics/SummativeAnalyticExport.h"

#include "app/theme/AppColors.h"
#include "app/widgets/SnackBar.h"
#include "assessment/AssessmentNotifier.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExportResultDialog.h"
#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/PdfFonts.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "analytics/SummativeAnalyticQueries.h"
#include "sheets/SummativeAnalyticReport.h"

#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <chrono>

namespace zoz::reports {

namespace {

using namespace std::chrono_literals;

const QString kErrorText = QStringLiteral("Erreur export rapport bilan : ");

struct Reads
{
    SummativeAnalyticReads report;
    exportkit::ReportHeaderInfo header;
};

exportkit::ExportResult writeReport(const SummativeReportData &data,
                                    const exportkit::ReportHeaderInfo &header, bool wholeLevel)
{
    const exportkit::ExportResult folder = wholeLevel
                                               ? exportkit::ExportPaths::levelAnalyticsDirectory(data.level)
                                               : exportkit::ExportPaths::exportDirectory(
                                                     data.classLabel, exportkit::ExportFolderType::cycleBilan,
                                                     {.activityName = data.sportName, .level = data.level});
    if (!folder)
        return folder;
    const auto document =
        SummativeAnalyticReport::document(data, header, exportkit::pdf::PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(
        data.classLabel, folder.path, SummativeAnalyticReport::fileName(data, platform::Clock::today()),
        exportkit::ExportFolderType::cycleBilan, data.level, *document, data.sportName);
}

} // namespace

QFuture<exportkit::ExportResult> exportSummativeAnalyticReport(QWidget *context, data::RepositoryHub *hub,
                                                               const SummativeAnalyticAsk &ask)
{
    const bool wholeLevel = !ask.request.classroomId;
    app::SnackBar::show(
        context,
        wholeLevel ? QStringLiteral("Génération du rapport analytique multi-classes du bilan en cours...")
                   : QStringLiteral("Génération du rapport analytique du bilan en cours..."),
        {.duration = 2s});
    auto promise = std::make_shared<QPromise<exportkit::ExportResult>>();
    promise->start();
    QPointer<QWidget> screen(context);
    const auto finish = [promise](const exportkit::ExportResult &result) {
        promise->addResult(result);
        promise->finish();
    };
    const QColor errorColor = ask.errorColor;
    // The teacher reads a French sentence; the detail goes to the log.
    const auto fail = [screen, finish, errorColor](const QString &shown, const QString &detail) {
        platform::Log::program(QStringLiteral("Summative analytic report failed: ") + detail);
        if (screen)
            app::SnackBar::show(screen, kErrorText + shown, {.duration = 4s, .background = errorColor});
        finish(exportkit::ExportResult::failure(kErrorText + shown));
    };
    if (!hub) {
        fail(QStringLiteral("base de données indisponible."), QStringLiteral("no repository hub"));
        return promise->future();
    }
    const SummativeAnalyticRequest request = ask.request;
    const QString sport = request.sportName;
    const QString className = ask.className;
    platform::whenDone(
        hub->run([request](data::RepositoryHub &h) {
            Reads reads;
            reads.report = readSummativeAnalytic(h, request);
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
            const exportkit::ExportResult result = writeReport(reads.report.data, reads.header, wholeLevel);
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
                    QStringLiteral("Bilan sommatif et progression inter-classes pour ") + sport + u'.',
                    QStringLiteral("Rapport Analytique Sommatif Multi-Classes Exporté"));
            else
                exportkit::ExportResultDialog::show(
                    screen, result.path,
                    QStringLiteral("Progression TD ➔ TB et bilan sommatif pour ") + className + u'.',
                    QStringLiteral("Rapport Analytique Sommatif Exporté"));
        },
        [fail](std::exception_ptr error) {
            QString detail = QStringLiteral("unknown error");
            try {
                std::rethrow_exception(error);
            } catch (const std::exception &e) {
                detail = QString::fromUtf8(e.what());
            } catch (...) {
            }
            fail(QStringLiteral("lecture des données impossible."), detail);
        });
    return promise->future();
}

SummativeAnalyticAsk summativeAnalyticAsk(const assessment::AssessmentNotifier &notifier, bool multiClass)
{
    const auto &state = notifier.state();
    SummativeAnalyticAsk ask;
    const QString sport = state.cycle ? state.cycle->sportName.trimmed() : QString();
    ask.request.sportName = sport.isEmpty() ? QStringLiteral("EPS") : sport;
    ask.request.cycleId = state.cycle ? std::optional<qint64>(state.cycle->id) : std::nullopt;
    if (!multiClass)
        ask.request.classroomId = notifier.classroomId();
    // The class's level; "TC" without a loaded class.
    ask.request.level = state.classroom && !state.level.isEmpty() ? state.level : QStringLiteral("TC");
    ask.className = state.classroom && !state.classroom->name.isEmpty() ? state.classroom->name
                                                                        : QStringLiteral("Classe");
    ask.errorColor = app::colors::error;
    return ask;
}

} // namespace zoz::reports

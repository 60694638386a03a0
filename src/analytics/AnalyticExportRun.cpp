/*
 * Exports an analytic report in two stages: a read through the hub, then the layout and saving of
 * the PDF in the callback that receives what was read. The outcome goes two ways, to the screen as
 * a snack bar or dialog, and to the caller through a shared promise. The screen may disappear
 * meanwhile, so messages depend on it while the promise does not. Each path ends in a single call
 * of finish, either directly or through fail, and a new path must keep to that.
 */
#include "analytics/AnalyticExportRun.h"

#include "app/theme/AppColors.h"
#include "app/widgets/SnackBar.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExportResultDialog.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfFonts.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <chrono>

namespace zoz::reports {

namespace {

using namespace std::chrono_literals;

// Carries the first stage's results to the second. With a warning, header keeps its default value,
// since no page will be laid out.
struct Reads
{
    AnalyticReportRead report;
    exportkit::ReportHeaderInfo header;
};

// Makes the folder, then lays out the document and saves it there.
exportkit::ExportResult saveReport(const AnalyticReportRead &read, const exportkit::ReportHeaderInfo &header)
{
    const AnalyticReportFile &file = read.file;
    const exportkit::ExportResult folder =
        file.wholeLevel
            ? exportkit::ExportPaths::levelAnalyticsDirectory(file.level)
            : exportkit::ExportPaths::exportDirectory(file.classLabel, file.folderType,
                                                      {.activityName = file.sportName, .level = file.level});
    // A folder that could not be made ends the export here, before any time is spent on the
    // layout, and its error becomes the result.
    if (!folder)
        return folder;
    // A read without a warning must bring a layout function: calling an empty std::function
    // throws. That exception, like one from the layout itself, is caught by the caller of
    // saveReport.
    const std::unique_ptr<exportkit::pdf::PdfDocument> pdf =
        read.document(header, exportkit::pdf::PdfFonts::loadTheme());
    return exportkit::ExportPaths::savePdfDocument(file.classLabel, folder.path, file.fileName,
                                                   file.folderType, file.level, *pdf, file.sportName);
}

} // namespace

QFuture<exportkit::ExportResult>
runAnalyticExport(QWidget *context, data::RepositoryHub *hub, const AnalyticExportTexts &texts,
                  std::function<AnalyticReportRead(data::RepositoryHub &)> read)
{
    app::SnackBar::show(context, texts.progress, {.duration = 2s});
    // QPromise can be moved but not copied, and the callbacks below each need it, so they share
    // one through finish. If the last copy goes away without finish(), the future is cancelled.
    auto promise = std::make_shared<QPromise<exportkit::ExportResult>>();
    promise->start();
    // Becomes null when the widget is deleted, which lets the later callbacks skip the messages
    // and still finish the promise.
    QPointer<QWidget> screen(context);
    const auto finish = [promise](const exportkit::ExportResult &result) {
        promise->addResult(result);
        promise->finish();
    };
    // The teacher reads a French sentence; the detail goes to the log.
    const auto fail = [screen, finish, texts](const QString &shown, const QString &detail) {
        platform::Log::program(texts.logPrefix + detail);
        if (screen)
            app::SnackBar::show(screen, texts.errorPrefix + shown,
                                {.duration = 4s, .background = texts.errorColor});
        finish(exportkit::ExportResult::failure(texts.errorPrefix + shown));
    };
    // The future returned here has already ended, with the same text as the red snack bar.
    if (!hub) {
        fail(QStringLiteral("base de données indisponible."), QStringLiteral("no repository hub"));
        return promise->future();
    }
    platform::whenDone(
        hub->run([read = std::move(read)](data::RepositoryHub &h) {
            Reads reads;
            reads.report = read(h);
            // A warning means nothing will be written, so the footer's identity is not read.
            if (!reads.report.warning)
                reads.header = exportkit::readReportHeaderInfo(*h.databaseHelper().database(),
                                                               data::currentSchoolYearLabel());
            return reads;
        }),
        context,
        [screen, finish, fail, texts](const Reads &reads) {
            if (reads.report.warning) {
                if (screen)
                    app::SnackBar::show(screen, *reads.report.warning,
                                        {.duration = 4s, .background = app::colors::accent});
                // The caller gets a warning as a failed result, although the screen shows it in
                // the accent colour and not in the error colour.
                finish(exportkit::ExportResult::failure(*reads.report.warning));
                return;
            }
            exportkit::ExportResult result;
            // An exception that left this callback would skip finish, so whatever is thrown is
            // turned into a failure here.
            try {
                result = saveReport(reads.report, reads.header);
            } catch (...) {
                fail(QStringLiteral("le document n'a pas pu être créé."),
                     platform::errorText(std::current_exception()));
                return;
            }
            if (!result) {
                fail(result.error, result.error);
                return;
            }
            // Finished before the dialog opens, so the caller's result does not wait for the user
            // to close it. The screen is tested afterwards, as code waiting on the future may have
            // closed it.
            finish(result);
            if (screen)
                exportkit::ExportResultDialog::show(screen, result.path, texts.doneMessage, texts.doneTitle);
        },
        [fail](std::exception_ptr error) {
            fail(QStringLiteral("lecture des données impossible."), platform::errorText(error));
        });
    return promise->future();
}

} // namespace zoz::reports

/*
 * Runs an export and reports its outcome to the user, after interpretationExportValues has turned
 * the loaded class and cycle into names and defaults. The PDF path is asynchronous: it reads the
 * report header through the hub, then builds, and delivers the result by a future. The workbook
 * path does everything before returning. In both, a failure is returned as a result and a missing
 * widget only silences the display.
 */
#include "interpretation/InterpretationExportParts.h"

#include "app/widgets/SnackBar.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "domain/cycles/CycleRules.h"
#include "domain/school/SchoolYearRules.h"
#include "export_kit/ExportResultDialog.h"
#include "interpretation/InterpretationQueries.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <chrono>

namespace zoz::interpretation {

namespace {

using namespace std::chrono_literals;

const QColor kRed(0xF4, 0x43, 0x36);

// Does nothing without a widget, which happens when the screen was closed while the header was
// being read.
void showError(QWidget *context, const QString &text)
{
    if (context)
        app::SnackBar::show(context, text, {.duration = 4s, .background = kRed});
}

QString forWhom(const InterpretationExportValues &v)
{
    return v.className + QStringLiteral(" (") + v.sportName + QStringLiteral(").");
}

} // namespace

// A default is replaced only by a usable value: an empty class name keeps "Classe", and a sport
// name made of spaces keeps "EPS".
InterpretationExportValues interpretationExportValues(const InterpretationClass &loaded)
{
    InterpretationExportValues v;
    if (loaded.classroom) {
        v.classroomId = loaded.classroom->id;
        if (!loaded.classroom->name.isEmpty())
            v.className = loaded.classroom->name;
    }
    if (!loaded.level.isEmpty())
        v.level = loaded.level;
    if (loaded.cycle) {
        v.cycleId = loaded.cycle->id;
        v.cycleLabel = cycles::formatCycleLabel(*loaded.cycle);
        if (!loaded.cycle->sportName.trimmed().isEmpty())
            v.sportName = loaded.cycle->sportName.trimmed();
    }
    return v;
}

QFuture<exportkit::ExportResult>
exportInterpretationPdf(QWidget *context, data::RepositoryHub *hub, const InterpretationExportValues &values,
                        const InterpretationExportTexts &texts,
                        std::function<exportkit::ExportResult(const exportkit::ReportHeaderInfo &)> build)
{
    const QString failText = QStringLiteral("Erreur export PDF: ");
    // The screen may be destroyed during the read; this pointer then becomes null, where the raw
    // one would dangle.
    QPointer<QWidget> screen(context);
    if (!hub) {
        showError(screen, failText + QStringLiteral("base de données indisponible."));
        return platform::readyFuture(exportkit::ExportResult::failure(failText));
    }
    // Shared because both callbacks hold a copy of finish and a QPromise cannot be copied. It has
    // to be started before a result is added.
    auto promise = std::make_shared<QPromise<exportkit::ExportResult>>();
    promise->start();
    const auto finish = [promise](const exportkit::ExportResult &result) {
        promise->addResult(result);
        promise->finish();
    };
    platform::whenDone(
        hub->run([](data::RepositoryHub &h) {
            // Runs away from the UI thread, so it captures no widget and only returns the header.
            return exportkit::readReportHeaderInfo(*h.databaseHelper().database(),
                                                   data::currentSchoolYearLabel());
        }),
        context,
        [screen, build = std::move(build), values, texts, finish,
         failText](const exportkit::ReportHeaderInfo &header) {
            const exportkit::ExportResult result = build(header);
            // A failed build arrives here as a result, not through the error callback, which
            // serves a failed read.
            if (!result) {
                platform::Log::program(texts.logName + QStringLiteral(" failed: ") + result.error);
                showError(screen, failText + result.error);
            } else if (screen) {
                exportkit::ExportResultDialog::show(screen, result.path, texts.message + forWhom(values),
                                                    texts.title);
            }
            // Reached on success and on failure, even when the screen is gone; otherwise whoever
            // waits on the future would get no result.
            finish(result);
        },
        [screen, texts, finish, failText](std::exception_ptr error) {
            // The exception's detail goes to the log, while the user sees a general sentence.
            platform::Log::program(texts.logName + QStringLiteral(" failed: ") + platform::errorText(error));
            showError(screen, failText + QStringLiteral("lecture des données impossible."));
            finish(exportkit::ExportResult::failure(failText));
        });
    return promise->future();
}

exportkit::ExportResult
exportInterpretationWorkbook(QWidget *context, const InterpretationExportValues &values,
                             exportkit::ExportFolderType folder, const InterpretationExportTexts &texts,
                             const std::function<exportkit::ExportResult(const QString &directory)> &write)
{
    const QString failText = QStringLiteral("Erreur export: ");
    const exportkit::ExportResult directory = exportkit::ExportPaths::exportDirectory(
        values.className, folder,
        {.cycleLabel = values.cycleLabel, .activityName = values.sportName, .level = values.level});
    // If the folder could not be made, write is not called and the folder's own failure becomes
    // the result, so one branch below reports both kinds of error.
    const exportkit::ExportResult result = directory ? write(directory.path) : directory;
    if (!result) {
        platform::Log::program(texts.logName + QStringLiteral(" failed: ") + result.error);
        showError(context, failText + result.error);
        return result;
    }
    if (context)
        exportkit::ExportResultDialog::show(context, result.path, texts.message + forWhom(values),
                                            texts.title);
    return result;
}

} // namespace zoz::interpretation

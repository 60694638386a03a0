/*
 * Turns the state of a gymnastics dashboard into a PDF and reports the outcome both on screen and
 * through a future. The header identity and the school year are read in a unit of work given to
 * the hub; its completion callback then builds the report data, writes the file and opens the
 * result dialog. The paths to an outcome meet in one closure that resolves a shared promise, so a
 * run must go through it only once. The assembly of the report data takes the date as an argument
 * and touches neither the clock nor the database.
 */
#include "analytics/GymDashboardExport.h"

#include "app/theme/AppColors.h"
#include "app/widgets/SnackBar.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/SchoolYearRepository.h"
#include "export_kit/ExportResultDialog.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"
#include "sheets/GymDiagnosticDashboardPdf.h"

#include <QPointer>
#include <QPromise>
#include <QWidget>

#include <chrono>

namespace zoz::reports {

using interpretation::GymDashboardExportInput;
using interpretation::GymDashboardReportData;

namespace {

using namespace std::chrono_literals;

const QString kFailure = QStringLiteral("Erreur lors de la génération du PDF.");

std::optional<QString> given(const QString &text)
{
    // Trimming comes before the test, so "  " and " — " both count as missing, while " Collège A "
    // is kept as "Collège A".
    const QString t = text.trimmed();
    if (t.isEmpty() || t == u"—")
        return std::nullopt;
    return t;
}

struct Reads
{
    exportkit::ReportHeaderInfo identity;
    std::optional<QString> schoolYear;
};

Reads readIdentity(data::RepositoryHub &hub)
{
    Reads out;
    // The school year is optional: a failed read is logged and leaves it empty, and the report
    // falls back on calendar years. The identity read below is outside the try, so its exception
    // leaves this function.
    try {
        if (const auto year = hub.schoolYearRepository()->getActiveSchoolYear())
            out.schoolYear = given(year->label);
    } catch (const std::exception &e) {
        platform::Log::program(QStringLiteral("Gym dashboard export: no active school year: ") +
                               QString::fromUtf8(e.what()));
    }
    out.identity = exportkit::readReportHeaderInfo(*hub.databaseHelper().database(), QString());
    return out;
}

} // namespace

GymDashboardReportData gymDashboardReportData(const GymDashboardExportInput &input,
                                              const exportkit::ReportHeaderInfo &identity,
                                              const std::optional<QString> &activeSchoolYear,
                                              const QDate &today)
{
    GymDashboardReportData d;
    d.academie = given(identity.academy);
    d.direction = given(identity.direction);
    d.establishment = given(identity.establishment);
    d.teacherName = given(identity.professorName);
    // A day in 2025 gives "2024/2025" whatever the month. A label of blanks counts as missing here
    // too, since callers may pass one that was not cleaned.
    d.schoolYear = activeSchoolYear && !activeSchoolYear->trimmed().isEmpty()
                       ? activeSchoolYear->trimmed()
                       : QString::number(today.year() - 1) + u'/' + QString::number(today.year());
    d.date = today.toString(QStringLiteral("dd/MM/yyyy"));
    d.dashboard = input;
    d.stats = interpretation::computeGymDashboardStats(input.profiles, input.level);
    return d;
}

QFuture<exportkit::ExportResult> exportGymDiagnosticDashboardPdf(QWidget *context,
                                                                 const GymDashboardExportInput &input,
                                                                 GymDashboardExportServices services)
{
    // QPromise can't be copied, but the closures below are. The shared pointer lets their copies
    // resolve one promise and keeps it alive after this function has returned.
    auto promise = std::make_shared<QPromise<exportkit::ExportResult>>();
    promise->start();
    // Turns null when the widget is destroyed, so the callbacks can test it where a raw pointer
    // would dangle.
    QPointer<QWidget> screen(context);
    const auto finish = [promise](const exportkit::ExportResult &result) {
        // The result must be added before finish(), because a finished promise takes no more
        // results.
        promise->addResult(result);
        promise->finish();
    };
    // The teacher reads a French sentence; the detail goes to the log.
    const auto fail = [screen, finish](const QString &detail) {
        // The log is written even when the screen is gone. The future carries the same French
        // sentence as the snack bar, not this detail.
        platform::Log::program(QStringLiteral("Export PDF error: ") + detail);
        if (screen)
            app::SnackBar::show(screen, kFailure, {.duration = 4s, .background = QColor(0xF4, 0x43, 0x36)});
        finish(exportkit::ExportResult::failure(kFailure));
    };
    // Services are empty by default, so a null hub is an expected case: the caller gets a future
    // that has already ended in failure.
    data::RepositoryHub *hub = services.hub;
    if (!hub) {
        fail(QStringLiteral("no repository hub"));
        return promise->future();
    }
    platform::whenDone(
        hub->run([](data::RepositoryHub &h) { return readIdentity(h); }), context,
        [input, fail, finish, screen](const Reads &reads) {
            // Tested before the file is built, so a screen closed during the read leaves no PDF
            // behind.
            if (!screen) {
                finish(exportkit::ExportResult::failure(kFailure));
                return;
            }
            // Read once, so that the date in the report and the one given to the file builder
            // agree even around midnight.
            const QDate today = platform::Clock::today();
            const GymDashboardReportData data =
                gymDashboardReportData(input, reads.identity, reads.schoolYear, today);
            const exportkit::ExportResult result = GymDiagnosticDashboardPdf::buildFile(data, today);
            if (!result) {
                fail(result.error);
                return;
            }
            // The future is resolved before the dialog opens, so those who wait on it don't depend
            // on the dialog.
            finish(result);
            exportkit::ExportResultDialog::show(
                screen, result.path,
                QStringLiteral("Le rapport statistique et didactique (.pdf) pour ") + input.className +
                    QStringLiteral(" avec support des noms arabes a été généré."),
                QStringLiteral("Tableau de Bord PDF Exporté"));
        },
        [fail](std::exception_ptr error) { fail(platform::errorText(error)); });
    return promise->future();
}

} // namespace zoz::reports

/*
 * Prepares the summative analytic report for one class or for a whole level and hands it to the
 * shared export run. One function turns the state of the assessment screen into an ask, with
 * fallbacks for what is not loaded; the other derives the messages from that ask and supplies the
 * read to run with the hub. Both rest on one convention: a request without a classroom id means
 * the whole level.
 */
#include "analytics/SummativeAnalyticExport.h"

#include "analytics/AnalyticExportRun.h"
#include "analytics/AnalyticReportQueries.h"
#include "app/theme/AppColors.h"
#include "assessment/AssessmentNotifier.h"
#include "sheets/SummativeAnalyticReport.h"

namespace zoz::reports {

QFuture<exportkit::ExportResult> exportSummativeAnalyticReport(QWidget *context, data::RepositoryHub *hub,
                                                               const SummativeAnalyticAsk &ask)
{
    const bool wholeLevel = !ask.request.classroomId;
    const AnalyticExportTexts texts{
        .progress =
            wholeLevel ? QStringLiteral("Génération du rapport analytique multi-classes du bilan en cours...")
                       : QStringLiteral("Génération du rapport analytique du bilan en cours..."),
        .errorPrefix = QStringLiteral("Erreur export rapport bilan : "),
        .logPrefix = QStringLiteral("Summative analytic report failed: "),
        .errorColor = ask.errorColor,
        .doneMessage =
            wholeLevel ? QStringLiteral("Bilan sommatif et progression inter-classes pour ") +
                             ask.request.sportName + u'.'
                       : QStringLiteral("Progression TD ➔ TB et bilan sommatif pour ") + ask.className + u'.',
        .doneTitle = wholeLevel ? QStringLiteral("Rapport Analytique Sommatif Multi-Classes Exporté")
                                : QStringLiteral("Rapport Analytique Sommatif Exporté")};
    // Copied out of the ask, which is only a reference here, so that the closure owns its data if
    // it runs after the caller's ask is gone.
    const SummativeAnalyticRequest request = ask.request;
    return runAnalyticExport(context, hub, texts, [request, wholeLevel](data::RepositoryHub &h) {
        // The same flag that chose the texts goes along with the data, so the messages and the
        // kind of report can't disagree.
        return analyticReportRead<SummativeAnalyticReport>(
            readSummativeAnalytic(h, request), exportkit::ExportFolderType::cycleBilan, wholeLevel);
    });
}

SummativeAnalyticAsk summativeAnalyticAsk(const assessment::AssessmentNotifier &notifier, bool multiClass)
{
    const auto &state = notifier.state();
    SummativeAnalyticAsk ask;
    const QString sport = state.cycle ? state.cycle->sportName.trimmed() : QString();
    // A missing cycle and a cycle with a blank sport name end alike, as "EPS", so the messages
    // have a name to show.
    ask.request.sportName = sport.isEmpty() ? QStringLiteral("EPS") : sport;
    ask.request.cycleId = state.cycle ? std::optional<qint64>(state.cycle->id) : std::nullopt;
    // Leaving the id unset is what makes the export cover the level.
    if (!multiClass)
        ask.request.classroomId = notifier.classroomId();
    // The class's level; "TC" without a loaded class.
    ask.request.level = state.classroom && !state.level.isEmpty() ? state.level : QStringLiteral("TC");
    // Used only in the message for one class, so the fallback changes no data that is read.
    ask.className = state.classroom && !state.classroom->name.isEmpty() ? state.classroom->name
                                                                        : QStringLiteral("Classe");
    ask.errorColor = app::colors::error;
    return ask;
}

} // namespace zoz::reports

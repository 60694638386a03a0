/*
 * Turns the state of the diagnostic or interpretation screen into asks for the analytic report,
 * and those asks into export entries and PDF runs. The options functions build a class ask and a
 * level ask, and analyticOptions wraps both in actions that call exportDiagnosticAnalyticReport
 * later. That function picks its messages and hands runAnalyticExport a callback for the reading.
 * An ask whose classroomId is unset stands for the whole level, and both the messages and the kind
 * of report follow from that one test.
 */
#include "analytics/DiagnosticAnalyticExport.h"

#include "analytics/AnalyticExportRun.h"
#include "analytics/AnalyticReportQueries.h"
#include "app/theme/AppColors.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "interpretation/DiagnosticInterpretationNotifier.h"
#include "sheets/DiagnosticAnalyticReport.h"

#include <QPointer>
#include <QWidget>

namespace zoz::reports {

namespace {

// Used when the screen has no classroom or an empty level, for class asks and level asks alike.
const QString kDefaultLevel = QStringLiteral("TC");

exportkit::ExportFormatOptions analyticOptions(QWidget *context, data::RepositoryHub *hub,
                                               const DiagnosticAnalyticAsk &classAsk,
                                               const DiagnosticAnalyticAsk &levelAsk)
{
    // The actions run after this function has returned, when the screen may be gone, so they hold
    // a QPointer and do nothing once it is null. Each action also keeps its own copy of the ask.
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
    const AnalyticExportTexts texts{
        .progress = wholeLevel ? QStringLiteral("Génération du rapport analytique multi-classes en cours...")
                               : QStringLiteral("Génération du rapport analytique diagnostique en cours..."),
        .errorPrefix = QStringLiteral("Erreur export rapport diagnostique : "),
        .logPrefix = QStringLiteral("Diagnostic analytic report failed: "),
        .errorColor = app::colors::error,
        .doneMessage =
            wholeLevel
                ? QStringLiteral("Synthèse diagnostique globale multi-classes pour ") + ask.sportLabel + u'.'
                : QStringLiteral("Analyse diagnostique détaillée générée pour ") + ask.className + u'.',
        .doneTitle = wholeLevel ? QStringLiteral("Rapport Analytique Multi-Classes Exporté")
                                : QStringLiteral("Rapport Analytique Détaillé Exporté")};
    // The callback may run after this call has returned its future, so it captures a copy of the
    // request and not the caller's reference.
    const DiagnosticAnalyticRequest request = ask.request;
    return runAnalyticExport(context, hub, texts, [request, wholeLevel](data::RepositoryHub &h) {
        return analyticReportRead<DiagnosticAnalyticReport>(
            readDiagnosticAnalytic(h, request), exportkit::ExportFolderType::cycleDiagnostic, wholeLevel);
    });
}

DiagnosticAnalyticAsk diagnosticAnalyticAsk(const diagnostic::DiagnosticNotifier &notifier, bool multiClass)
{
    const diagnostic::DiagnosticScreenState &state = notifier.state();
    DiagnosticAnalyticAsk ask;
    const QString sport = state.sportName();
    // The fallback goes into the request and sportLabel copies it below, so the message names the
    // same sport as the request.
    ask.request.sportName = sport.isEmpty() ? QStringLiteral("Basketball") : sport;
    ask.request.cycleId = state.cycle ? std::optional<qint64>(state.cycle->id) : std::nullopt;
    if (!multiClass)
        ask.request.classroomId = notifier.classroomId();
    // The state's level counts only together with a classroom: a state with a level but no
    // classroom still asks for TC.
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
    // An empty or blank name has two replacements: the request gets "Activité EPS", while
    // sportLabel gets "l'activité", which reads well after "pour" in the messages.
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
    // Both asks are built here, so the actions work on the notifier's state as it was when the
    // options were made; a later change on the screen needs new options.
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
    // This must follow analyticOptions, which has already put the ask's className in the title.
    // The action keeps its own ask, so its messages still say "la classe".
    options.classAnalyticTitle = QStringLiteral("Rapport Analytique Détaillé (") + entryName + u')';
    return options;
}

} // namespace zoz::reports

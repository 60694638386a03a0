#pragma once

#include "domain/reports/DiagnosticAnalytic.h"
#include "export_kit/ExportFormatDialog.h"
#include "export_kit/ExportResult.h"

#include <QColor>
#include <QFuture>

class QWidget;

namespace zoz::data {
class RepositoryHub;
}
namespace zoz::diagnostic {
class DiagnosticNotifier;
}
namespace zoz::interpretation {
struct DiagnosticInterpretationState;
}

namespace zoz::reports {

// One ask for the diagnostic analytic report, with what its messages name.
struct DiagnosticAnalyticAsk
{
    DiagnosticAnalyticRequest request;
    QString className = QStringLiteral("Classe");      // the one-class message
    QString sportLabel = QStringLiteral("l'activité"); // the multi-class message
};

// Reads everything as one unit of work on the database worker, then lays out and writes the PDF:
// the class's diagnostic folder, or the level's analytic folder. A level without an active class
// shows an orange message naming it and writes nothing; a failure shows a red one. Success ends
// in the result dialog while the screen is shown. The future ends with the outcome.
QFuture<exportkit::ExportResult> exportDiagnosticAnalyticReport(QWidget *context, data::RepositoryHub *hub,
                                                                const DiagnosticAnalyticAsk &ask);

// The diagnostic screen's two entries: its class, or every class of its level.
DiagnosticAnalyticAsk diagnosticAnalyticAsk(const diagnostic::DiagnosticNotifier &notifier, bool multiClass);
// The diagnostic interpretation screen's two entries.
DiagnosticAnalyticAsk interpretationAnalyticAsk(const interpretation::DiagnosticInterpretationState &state,
                                                bool multiClass);

// The class and level entries of each screen's format sheet.
exportkit::ExportFormatOptions diagnosticAnalyticOptions(QWidget *context,
                                                         diagnostic::DiagnosticNotifier &notifier,
                                                         data::RepositoryHub *hub);
exportkit::ExportFormatOptions
interpretationAnalyticOptions(QWidget *context, const interpretation::DiagnosticInterpretationState &state,
                              data::RepositoryHub *hub);

} // namespace zoz::reports

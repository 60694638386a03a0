#pragma once

#include "domain/reports/SummativeAnalytic.h"
#include "export_kit/ExportResult.h"

#include <QColor>
#include <QFuture>

class QWidget;

namespace zoz::assessment {
class AssessmentNotifier;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::reports {

// One ask for the summative analytic report, with what its messages name.
struct SummativeAnalyticAsk
{
    SummativeAnalyticRequest request;
    QString className = QStringLiteral("Classe"); // the one-class message
    QColor errorColor{0xD6, 0x29, 0x1B};
};

// Reads everything as one unit of work on the database worker, then lays out and writes the PDF:
// the class's bilan folder, or the level's analytic folder. A level without an active class
// shows an orange message naming it and writes nothing; a failure shows a red one. Success ends
// in the result dialog while the screen is shown. The future ends with the outcome.
QFuture<exportkit::ExportResult> exportSummativeAnalyticReport(QWidget *context, data::RepositoryHub *hub,
                                                               const SummativeAnalyticAsk &ask);

// The summative screen's two entries: its class, or every class of its level.
SummativeAnalyticAsk summativeAnalyticAsk(const assessment::AssessmentNotifier &notifier, bool multiClass);

} // namespace zoz::reports

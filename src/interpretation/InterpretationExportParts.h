#pragma once

#include "export_kit/ExportPaths.h"
#include "export_kit/ExportResult.h"
#include "export_kit/ReportHeaderInfo.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::interpretation {

struct InterpretationClass;

// What the exports of an interpretation read of the screen's class and cycle, with its defaults.
struct InterpretationExportValues
{
    QString className = QStringLiteral("Classe");
    QString sportName = QStringLiteral("EPS");
    QString level = QStringLiteral("TC");
    QString cycleLabel;
    std::optional<qint64> classroomId; // the class the screen resolved and shows
    std::optional<qint64> cycleId;
};
InterpretationExportValues interpretationExportValues(const InterpretationClass &loaded);

// The texts of one export's result and error paths.
struct InterpretationExportTexts
{
    QString logName; // "Bilan interpretation PDF", in the log
    QString message; // the result dialog's sentence, before "<class> (<sport>)."
    QString title;   // the result dialog's title
};

// The official PDF: the report header read on the hub's worker, then build on the UI thread; the
// result dialog over the context, else a red snack bar with the error. Without a hub, at once a
// snack bar and a failure.
QFuture<exportkit::ExportResult>
exportInterpretationPdf(QWidget *context, data::RepositoryHub *hub, const InterpretationExportValues &values,
                        const InterpretationExportTexts &texts,
                        std::function<exportkit::ExportResult(const exportkit::ReportHeaderInfo &)> build);

// The workbook: the export folder of that type made, write writes into it; the result dialog
// over the context, else a red snack bar with the error.
exportkit::ExportResult
exportInterpretationWorkbook(QWidget *context, const InterpretationExportValues &values,
                             exportkit::ExportFolderType folder, const InterpretationExportTexts &texts,
                             const std::function<exportkit::ExportResult(const QString &directory)> &write);

} // namespace zoz::interpretation

#pragma once

#include "analytics/AnalyticReportQueries.h"
#include "export_kit/ExportNameRules.h"
#include "export_kit/ExportResult.h"
#include "export_kit/ReportHeaderInfo.h"
#include "platform/Clock.h"

#include <QColor>
#include <QFuture>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace zoz::data {
class RepositoryHub;
}
namespace zoz::exportkit::pdf {
class PdfDocument;
struct PdfTheme;
} // namespace zoz::exportkit::pdf

namespace zoz::reports {

// What one analytic report's export says: the snack bar while it runs, the red one of a failure
// (the prefix before the French reason; the log line takes the detail) and the result dialog.
struct AnalyticExportTexts
{
    QString progress;
    QString errorPrefix;
    QString logPrefix;
    QColor errorColor;
    QString doneMessage;
    QString doneTitle;
};

// Where a report goes and under which name.
struct AnalyticReportFile
{
    QString classLabel;
    QString level;
    QString sportName;
    exportkit::ExportFolderType folderType = exportkit::ExportFolderType::cycleBilan;
    bool wholeLevel = false; // the level's analytic folder, else the class's folder of the type
    QString fileName;
};

// What the database worker read: a warning in French (nothing is written), or the report's file
// and its layout, which runs on the UI thread with the footer's identity.
struct AnalyticReportRead
{
    std::optional<QString> warning;
    AnalyticReportFile file;
    std::function<std::unique_ptr<exportkit::pdf::PdfDocument>(const exportkit::ReportHeaderInfo &,
                                                               const exportkit::pdf::PdfTheme &)>
        document;
};

// The read of a report whose pages Pages lays out (its document and fileName), dated today.
template <typename Pages, typename Data>
AnalyticReportRead analyticReportRead(const AnalyticReads<Data> &reads,
                                      exportkit::ExportFolderType folderType, bool wholeLevel)
{
    if (reads.warning)
        return {reads.warning, {}, {}};
    const Data data = reads.data;
    return {std::nullopt,
            {data.classLabel, data.level, data.sportName, folderType, wholeLevel,
             Pages::fileName(data, platform::Clock::today())},
            [data](const exportkit::ReportHeaderInfo &header, const exportkit::pdf::PdfTheme &theme) {
                return Pages::document(data, header, theme);
            }};
}

// The export action of every analytic report: reads as one unit of work on the database worker
// (the report, then the footer's identity), then makes the folder and writes the PDF. A warning
// shows an orange snack bar; a failure (no hub, the read, the layout or the writing) a red one;
// success ends in the result dialog while the screen is shown. The future ends with the outcome.
QFuture<exportkit::ExportResult>
runAnalyticExport(QWidget *context, data::RepositoryHub *hub, const AnalyticExportTexts &texts,
                  std::function<AnalyticReportRead(data::RepositoryHub &)> read);

} // namespace zoz::reports

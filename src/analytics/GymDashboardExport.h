#pragma once

#include "domain/interpretation/GymDashboardReport.h"
#include "export_kit/ExportResult.h"
#include "export_kit/ReportHeaderInfo.h"

#include <QDate>
#include <QFuture>

#include <optional>

class QWidget;

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::reports {

struct GymDashboardExportServices
{
    data::RepositoryHub *hub = nullptr;
};

// The report data of the dashboard's PDF: the identity of the header (a "—" or blank value is
// missing), the active school year's label or else the previous and current calendar years,
// today as dd/MM/yyyy, the dashboard's state and its figures.
interpretation::GymDashboardReportData
gymDashboardReportData(const interpretation::GymDashboardExportInput &input,
                       const exportkit::ReportHeaderInfo &identity,
                       const std::optional<QString> &activeSchoolYear, const QDate &today);

// Reads the identity and the school year on the database worker, writes the PDF into the class's
// diagnostic folder and ends in the result dialog, or in a red snack bar; nothing is shown once
// context is gone. The future ends with the outcome.
QFuture<exportkit::ExportResult>
exportGymDiagnosticDashboardPdf(QWidget *context, const interpretation::GymDashboardExportInput &input,
                                GymDashboardExportServices services = {});

} // namespace zoz::reports

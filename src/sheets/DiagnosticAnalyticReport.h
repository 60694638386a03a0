#pragma once

#include "domain/reports/DiagnosticAnalytic.h"
#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfKit.h"

#include <QStringList>

#include <memory>

class QDate;

namespace zoz::reports {

// The pages of the diagnostic analytic report for one class or a whole level. Two page groups:
// the key figures and the criteria, then the priorities and the class comparison from a new page.
class DiagnosticAnalyticReport
{
public:
    static const QString kTitle;

    static exportkit::pdf::ElementPtr buildPageHeader(const DiagnosticReportData &data);
    static QList<exportkit::pdf::ElementPtr> buildGlobalSections(const DiagnosticReportData &data);
    static QList<exportkit::pdf::ElementPtr> buildPrioritySections(const DiagnosticReportData &data);

    static QStringList criterionTableRow(const DiagnosticCriterionStats &row);
    static QStringList classTableRow(const ClassDiagnosticStats &row);
    static exportkit::pdf::SectionBarItem classBarItem(const ClassDiagnosticStats &row);
    // The plain mean of the classes' mean levels, "2.0" with nobody evaluated.
    static QString meanLevelText(const DiagnosticReportData &data);

    static std::unique_ptr<exportkit::pdf::PdfDocument>
    document(const DiagnosticReportData &data, const exportkit::ReportHeaderInfo &headerInfo,
             const exportkit::pdf::PdfTheme &theme);
    // "Bilan_Analytique_Diagnostic_<sport>_<class label>_<yyyy-MM-dd>.pdf", parts made safe.
    static QString fileName(const DiagnosticReportData &data, const QDate &today);
};

} // namespace zoz::reports

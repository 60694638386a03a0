#pragma once

#include "domain/reports/SummativeAnalytic.h"
#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/PdfDocument.h"
#include "export_kit/pdf/PdfKit.h"

#include <QStringList>

#include <memory>

class QDate;

namespace zoz::reports {

// The pages of the summative analytic report: TD beside TB for one class or a whole level.
// Two page groups: sections 1 and 2, then sections 3 and 4 from a new page.
class SummativeAnalyticReport
{
public:
    static const QString kTitle;

    static exportkit::pdf::ElementPtr buildPageHeader(const SummativeReportData &data);
    static QList<exportkit::pdf::ElementPtr> buildGlobalSections(const SummativeReportData &data);
    static QList<exportkit::pdf::ElementPtr> buildComparisonSections(const SummativeReportData &data);

    static QStringList criterionTableRow(const CriterionProgressRow &row);
    static QStringList classTableRow(const ClassSummativeStats &row);
    static QStringList totalTableRow(const SummativeReportData &data);
    static exportkit::pdf::SectionBarItem classBarItem(const ClassSummativeStats &row);

    static std::unique_ptr<exportkit::pdf::PdfDocument>
    document(const SummativeReportData &data, const exportkit::ReportHeaderInfo &headerInfo,
             const exportkit::pdf::PdfTheme &theme);
    // "Bilan_Analytique_Sommatif_<sport>_<class label>_<yyyy-MM-dd>.pdf", parts made safe.
    static QString fileName(const SummativeReportData &data, const QDate &today);
};

} // namespace zoz::reports

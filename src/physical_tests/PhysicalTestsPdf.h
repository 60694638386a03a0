#pragma once

#include "domain/physical_tests/AnalyticReportStats.h"
#include "domain/physical_tests/PhysicalGroup.h"
#include "export_kit/ExportResult.h"
#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/PdfDocument.h"

#include <QDate>

#include <memory>

namespace zoz::physicaltests {

// The physical tests' PDF builders: the analytic report of one or several classes, and the
// blocks of the physical groups document.
class PhysicalTestsPdf
{
public:
    static const QString kReportTitle;

    // "VOLET 1" (every test by gender and level) and "VOLET 2" (VMA groups, best performances,
    // class means), each starting on a new page, "Page n / N" over the whole document.
    static std::unique_ptr<exportkit::pdf::PdfDocument>
    analyticReportDocument(const AnalyticReportSource &source, const exportkit::ReportHeaderInfo &header,
                           const exportkit::pdf::PdfTheme &theme);
    // "Rapport_Analytique_Physique_{label}_{YYYY-MM-DD}.pdf".
    static QString analyticReportFileName(const QString &classLabel, const QDate &today);
    // Lays the report out and writes it into the class's "Tests Physiques" folder.
    static exportkit::ExportResult buildAnalyticReport(const AnalyticReportSource &source,
                                                       const exportkit::ReportHeaderInfo &header,
                                                       const QDate &today);

    // The groups document: header of each page, one card per group, footer of each page.
    static exportkit::pdf::ElementPtr
    groupsDocumentHeader(const QString &classLabel, const QList<PhysicalGroup> &groups, const QString &date);
    static QList<exportkit::pdf::ElementPtr> groupCards(const QList<PhysicalGroup> &groups);
    static exportkit::pdf::ElementPtr groupsDocumentFooter(const exportkit::pdf::PageContext &page);

    // The cells of one member row of a group card.
    static QStringList groupMemberCells(const PhysicalProfile &member, int position);
    // "Effectif : 3 | VMA Moyenne : 12.5 km/h | Score : 2.33/4.0".
    static QString groupSummaryText(const PhysicalGroup &group);
};

} // namespace zoz::physicaltests

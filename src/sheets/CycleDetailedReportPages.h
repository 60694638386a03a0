#pragma once

#include "domain/reports/CycleDetailedReportData.h"
#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/PdfDocument.h"

#include <QColor>

#include <memory>

namespace zoz::reports {

// The pages of the detailed report of one cycle: attendance and conceptual knowledge, then the
// criteria from TD to TB and the final marks. They run no query.
class CycleDetailedReportPages
{
public:
    static const QString kTitle;

    // Sections 1 and 2.
    static QList<exportkit::pdf::ElementPtr> attendanceConceptualSections(const CycleReportInputs &in);
    // Sections 3 and 4.
    static QList<exportkit::pdf::ElementPtr> criteriaMarksSections(const CycleReportInputs &in);
    // Both runs, A4 portrait with 20 pt margins; the second starts on a new page.
    static std::unique_ptr<exportkit::pdf::PdfDocument>
    document(const CycleReportInputs &in, const exportkit::ReportHeaderInfo &headerInfo,
             const exportkit::pdf::PdfTheme &theme);
    // The colour of a class's bar: green from 12, blue from 10, orange below.
    static QColor meanColor(double generalMean);
    // "+12.5%", "+0.0%", "-4.0%".
    static QString deltaText(double delta);
};

} // namespace zoz::reports

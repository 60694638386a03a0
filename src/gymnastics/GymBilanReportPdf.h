#pragma once

#include "export_kit/ExportResult.h"
#include "export_kit/pdf/Element.h"
#include "export_kit/pdf/PdfStyle.h"

#include <QDate>
#include <QString>

#include <memory>
#include <optional>

namespace zoz::exportkit {
struct ReportHeaderInfo;
namespace pdf {
class PdfDocument;
struct PdfTheme;
} // namespace pdf
} // namespace zoz::exportkit

namespace zoz::gymnastics {

class GymBilanComparison;

// The teacher's and school's lines of the report header; a missing or blank value is none.
struct GymBilanReportHeader
{
    std::optional<QString> academy;
    std::optional<QString> directorate;
    std::optional<QString> establishment;
    std::optional<QString> teacherName;
    QString schoolYear;

    // The shared report identity, whose missing values read "—".
    static GymBilanReportHeader fromReportHeader(const exportkit::ReportHeaderInfo &info);
};

// Every text of the comparison report: Arabic right-aligned and right to left unless an
// alignment is given.
exportkit::pdf::ElementPtr gymPdfText(const QString &text, const exportkit::pdf::TextStyle &style,
                                      std::optional<Qt::Alignment> align = {});

// The A4 report of a diagnostic-to-bilan comparison: header and footer on every page, the class
// figures, three didactic panels, the results matrix and two signature boxes.
class GymBilanReportPdf
{
public:
    static std::unique_ptr<exportkit::pdf::PdfDocument> document(const GymBilanComparison &comparison,
                                                                 const GymBilanReportHeader &header,
                                                                 const QDate &today,
                                                                 const exportkit::pdf::PdfTheme &theme);
    // "Rapport_Bilan_Gym_{class}_{YYYY-MM-DD}.pdf".
    static QString fileName(const QString &className, const QDate &today);
    // Lays the report out and writes it into the class's "Gymnastique" folder, over a file of the
    // same name.
    static exportkit::ExportResult build(const GymBilanComparison &comparison,
                                         const GymBilanReportHeader &header, const QDate &today);
};

} // namespace zoz::gymnastics

#pragma once

#include "export_kit/ExportResult.h"

#include <QDate>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zoz::exportkit {
class Workbook;
namespace pdf {
class PdfDocument;
}
} // namespace zoz::exportkit

namespace zoz::classes {

struct ExemptedStudentEntry;

// The official list of exempted students, as an A4 PDF and as a workbook of the same rows and
// totals. Both files go into the export root itself, under fixed names that a new export
// replaces.
struct ExemptedListInput
{
    QList<ExemptedStudentEntry> entries;
    std::optional<QString> schoolYearLabel; // none: the current school year's label
    std::optional<QString> professorName;   // none or blank: "Professeur d'EPS"
    QDate date;                             // the export's date, shown as dd/MM/yyyy
};

inline const QString kExemptedListPdfName = QStringLiteral("Liste_Officielle_Eleves_Dispenses_EPS.pdf");
inline const QString kExemptedListXlsxName = QStringLiteral("Liste_Officielle_Eleves_Dispenses_EPS.xlsx");

std::unique_ptr<exportkit::pdf::PdfDocument> buildExemptedListPdf(const ExemptedListInput &input);
std::unique_ptr<exportkit::Workbook> buildExemptedListWorkbook(const ExemptedListInput &input);

// Build and write into the export root; the result holds the written path or a French message.
exportkit::ExportResult exportExemptedListPdf(const ExemptedListInput &input);
exportkit::ExportResult exportExemptedListWorkbook(const ExemptedListInput &input);

} // namespace zoz::classes

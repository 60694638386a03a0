#pragma once

#include "domain/cycles/AttendanceRegister.h"
#include "domain/marks/ConceptualSheetData.h"
#include "export_kit/ExportResult.h"
#include "export_kit/ReportHeaderInfo.h"
#include "export_kit/pdf/PdfDocument.h"

#include <QStringList>

#include <memory>

namespace zoz::reports {

// One student's line of the attendance register and what the summary box adds up from it.
struct AttendanceRegisterRow
{
    QStringList cells; // the seventeen columns
    int absences = 0;
    std::optional<double> mark; // none for an exempted student
};

// The official A4 sheets built from plain values. The attendance register: twelve session
// columns whatever the cycle holds, the counts, the presence rate and the behaviour mark.
class OfficialSheetPdfBuilder
{
public:
    static constexpr int kRegisterSessionColumns = 12;
    static const QString kRegisterTitle;

    static exportkit::pdf::ElementPtr attendanceRegisterHeader(const cycles::AttendanceRegisterData &data);
    static exportkit::pdf::ElementPtr attendanceRegisterBody(const cycles::AttendanceRegisterData &data);
    // position counts from 0 in the roll call's order.
    static AttendanceRegisterRow attendanceRegisterRow(const cycles::AttendanceRegisterData &data,
                                                       int position);
    // The whole register, portrait A4, header and footer on every page.
    static std::unique_ptr<exportkit::pdf::PdfDocument>
    attendanceRegisterDocument(const cycles::AttendanceRegisterData &data,
                               const exportkit::ReportHeaderInfo &headerInfo,
                               const exportkit::pdf::PdfTheme &theme);
    // "Assiduite_<sport>_<class>_<yyyy-MM-dd>.pdf", names made safe for the file system.
    static QString attendanceRegisterFileName(const cycles::AttendanceRegisterData &data, const QDate &today);

    static const QString kConceptualTitle;
    // The conceptual knowledge sheet's table and statistics. A student not evaluated shows
    // "Non évalué" and "-" marks, and is left out of the statistics.
    static exportkit::pdf::ElementPtr conceptualSheetPage(const marks::ConceptualSheetData &data);
    static std::unique_ptr<exportkit::pdf::PdfDocument>
    conceptualSheetDocument(const marks::ConceptualSheetData &data,
                            const exportkit::ReportHeaderInfo &headerInfo,
                            const exportkit::pdf::PdfTheme &theme);
    // "Conceptuel_<activity>_<class>_<yyyy-MM-dd>.pdf".
    static QString conceptualSheetFileName(const marks::ConceptualSheetData &data, const QDate &today);
    // The sheet written into the class's conceptual folder for the activity and level.
    static exportkit::ExportResult buildConceptualSheetFile(const marks::ConceptualSheetData &data,
                                                            const exportkit::ReportHeaderInfo &headerInfo,
                                                            const QDate &today);
};

} // namespace zoz::reports

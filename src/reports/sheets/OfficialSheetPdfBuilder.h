#pragma once

#include "domain/cycles/AttendanceRegister.h"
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
};

} // namespace zoz::reports

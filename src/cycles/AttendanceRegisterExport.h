#pragma once

#include "domain/cycles/AttendanceRegister.h"
#include "export_kit/ExportResult.h"
#include "export_kit/ReportHeaderInfo.h"

#include <QDate>

namespace zoz::cycles {

// What both register exports write: the register and the identity of the page footer.
struct RegisterExport
{
    AttendanceRegisterData data;
    exportkit::ReportHeaderInfo header;
};

// The A4 register, written into the class's attendance folder for the sport.
exportkit::ExportResult writeAttendanceRegisterPdf(const RegisterExport &source, const QDate &today);
// The workbook, written into the same folder.
exportkit::ExportResult writeAttendanceRegisterWorkbook(const RegisterExport &source, const QDate &today);

} // namespace zoz::cycles

#pragma once

#include "domain/cycles/AttendanceRegister.h"
#include "export_kit/xlsx/Workbook.h"

#include <QDate>

namespace zoz::cycles {

// The attendance register of a cycle as a workbook: one column per session of the cycle, the
// counts of each state, the presence rate and the attendance mark, a class synthesis and the
// legend. The sheet is "Registre de Présence".
exportkit::Workbook buildAttendanceRegisterWorkbook(const AttendanceRegisterData &data, const QDate &today);
// "Presence_EPS_<sport>_<class>_<yyyy-MM-dd>.xlsx", names made safe for the file system.
QString attendanceRegisterWorkbookName(const AttendanceRegisterData &data, const QDate &today);

} // namespace zoz::cycles

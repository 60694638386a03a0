#pragma once

#include "domain/cycles/AttendanceRegister.h"

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::cycles {

class PenaltyScaleCache;

// The register's reads of one class over one cycle, shared by every official document that
// counts attendance: the cycle's sessions, the class's stored states, the deduction of each
// counted code at data.level (saved scale, else the editor's cache, else the official row) and
// the level's behaviour maximum. Runs on the database worker; a failed read throws.
void readRegisterAttendance(data::RepositoryHub &hub, qint64 cycleId, qint64 classroomId,
                            const PenaltyScaleCache &cache, AttendanceRegisterData &data);

} // namespace zoz::cycles

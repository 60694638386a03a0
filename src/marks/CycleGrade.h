#pragma once

#include "domain/marks/StudentCycleGrade.h"

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::marks {

// One student's mark out of 20 in one cycle, from the same computation as the cycle synthesis,
// so the file sheet and the synthesis never show two marks. None when the cycle does not exist,
// when nothing is stored for the student, or on a failed read. Runs on the database worker.
std::optional<StudentCycleGrade> computeStudentCycleGrade(data::RepositoryHub &hub, qint64 classroomId,
                                                          qint64 cycleId, qint64 studentId);

} // namespace zoz::marks

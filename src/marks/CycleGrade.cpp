/*
 * Computes one student's cycle mark by running the synthesis computation on a list holding just
 * that student, then copies the resulting row into the smaller grade type. Lookups come first,
 * then the check for stored marks, then the computation.
 */
#include "marks/CycleGrade.h"

#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CycleRepository.h"
#include "marks/SynthesisComputation.h"
#include "platform/Log.h"

namespace zoz::marks {

std::optional<StudentCycleGrade> computeStudentCycleGrade(data::RepositoryHub &hub, qint64 classroomId,
                                                          qint64 cycleId, qint64 studentId)
{
    try {
        const std::optional<data::Cycle> cycle = hub.cycleRepository()->getCycleById(cycleId);
        if (!cycle)
            return std::nullopt;
        const std::optional<data::Classroom> classroom =
            hub.classroomRepository()->getClassroomById(classroomId);
        // A missing class and an empty level both fall back to "TC", so the computation still has
        // a level to work with.
        const QString level =
            classroom && !classroom->level.isEmpty() ? classroom->level : QStringLiteral("TC");
        data::StudentRecord student;
        student.id = studentId; // the exemption is not consulted here
        const SynthesisInputs inputs =
            readSynthesisInputs(hub, cycleId, level, cycle->sportName, cycle->sportType, {student});
        // Without this check a student with no marks would get a computed grade instead of none.
        if (!hasStoredMarks(inputs, studentId))
            return std::nullopt;
        const CycleSynthesisRow row = computeSynthesisRows(inputs).value(0);
        StudentCycleGrade grade;
        grade.isAthletics = row.family == kFamilyAthletics;
        grade.indiv = row.individual;
        grade.coll = row.collective;
        grade.con = row.conceptual;
        grade.com = row.behaviour;
        grade.final = row.total;
        return grade;
    } catch (const std::exception &e) {
        // Failures are logged and become none, so the caller cannot tell a failed read from an
        // absent mark.
        platform::Log::line(QStringLiteral("Error computing student cycle grade: ") +
                            QString::fromUtf8(e.what()));
        return std::nullopt;
    }
}

} // namespace zoz::marks

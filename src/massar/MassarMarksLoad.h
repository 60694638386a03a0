#pragma once

#include "domain/massar/MassarGradeSheetParser.h"
#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "domain/school/StudentRecord.h"

#include <QList>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::massar {

// A class's students, its cycles (the hub's: its own and its school year's shared ones) and the
// mark out of 20 of every student in every cycle, as the cycle synthesis computes it.
struct MassarMarksLoad
{
    QList<data::StudentRecord> students;
    QList<data::Cycle> cycles;
    CycleMarks cycleMarks; // only the students with something stored in the cycle
};

// Runs on the database worker, as one task. The students are read when none are given. A cycle
// whose computation fails is left without marks (logged); a failed read of the students or the
// cycles throws.
MassarMarksLoad loadMassarMarks(data::RepositoryHub &hub, const data::Classroom &classroom,
                                const std::optional<QList<data::StudentRecord>> &students);

// Each student's mean over all his cycle marks, rounded to 4 decimals; none without marks.
QMap<qint64, double> globalMarksOf(const CycleMarks &cycleMarks);

} // namespace zoz::massar

#pragma once

#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "domain/school/StudentRecord.h"

#include <QList>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::marks {

// The cycle and class a marks screen works on, resolved from its route.
struct MarksTarget
{
    std::optional<data::Cycle> cycle;
    std::optional<data::Classroom> classroom;
    qint64 classroomId = 0;              // the class whose students are listed
    QList<data::StudentRecord> students; // not exempted, in class order
    // A French sentence when there is no cycle to work on; nothing may then be saved.
    std::optional<QString> error;
};

// The route's cycle when it exists; without a cycle id, the active year's first cycle of the
// class, else its first cycle. A cycle id that names no cycle is an error, never another cycle.
// The class is the cycle's class when it has one. With renumber, the class's students get their
// numbers 1..n first. Throws on a failed read.
MarksTarget resolveMarksTarget(data::RepositoryHub &hub, qint64 routeClassroomId,
                               std::optional<qint64> routeCycleId, bool renumber);

} // namespace zoz::marks

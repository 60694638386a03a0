#pragma once

#include "domain/physical_tests/PhysicalProfile.h"
#include "domain/school/Classroom.h"
#include "domain/school/CustomGroupMember.h"
#include "domain/school/PhysicalTest.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::livetests {

// What the group screens read of one class, on the database worker.
struct ClassProfiles
{
    std::optional<QString> className;       // none without a class row
    QList<physicaltests::Student> students; // every student, in the repository's order
    QList<data::PhysicalTest> tests;
    QList<physicaltests::PhysicalProfile> profiles; // the students who are not exempted, in order
    QList<data::CustomGroupMember> savedGroups;
};

// The class's students (all students of that class id when the class query gives none), their
// latest measurement, newest result of each test and profile with the given weights. The resting heart rate
// is the measured one when readHeartRate, else 70. Throws on a failed read.
ClassProfiles loadClassProfiles(data::RepositoryHub &hub, qint64 classroomId,
                                const QList<physicaltests::QualityWeight> &weights, bool readHeartRate);

} // namespace zoz::livetests

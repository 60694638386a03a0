#pragma once

#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/CourseDureeEval.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "domain/school/AssessmentCriterion.h"
#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "domain/school/GymRoutineEval.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>
#include <QString>

#include <functional>
#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::interpretation {

// The class and cycle an interpretation screen opens, read without writing anything: the cycle
// by cycles::resolveClassCycle, the route's class, its level and its students in class order
// (exempted ones left out).
struct InterpretationClass
{
    std::optional<QString> error; // in French: another class's cycle, or no such class
    std::optional<data::Classroom> classroom;
    std::optional<data::Cycle> cycle;
    QString level = QStringLiteral("TC");
    QList<data::StudentRecord> students;
};
// Into out; false when it holds an error or no cycle, nothing more to read.
bool readInterpretationClass(data::RepositoryHub &hub, qint64 classroomId, std::optional<qint64> routeCycleId,
                             InterpretationClass &out);

// The cycle and the family of its sport, which decides what else a load reads.
struct InterpretationSport
{
    qint64 cycleId = 0;
    QString sportName;
    bool athletics = false;
    bool endurance = false;
    bool gym = false;
};
InterpretationSport interpretationSport(const data::Cycle &cycle);

// A read whose failure is logged ("Error loading interpretation <load> <what>: ...") and leaves
// its part as it was; the load goes on.
void readTolerantly(const char *load, const char *what, const std::function<void()> &read);

// Everything the bilan interpretation shows, with the rows already computed.
struct BilanInterpretationData : InterpretationClass
{
    QList<data::AssessmentCriterion> criteria;
    QList<diagnostic::DiagnosticCriterion> diagnosticCriteria;
    QList<StudentProgression> progressions;
    QMap<qint64, GymMasteries> gymMasteries;
    QMap<qint64, data::GymRoutineEval> gymRoutineEvals;
    std::optional<endurance::CourseDureeConfig> enduranceConfig;
    QMap<qint64, endurance::CourseDureeEval> bilanRuns;
    QMap<qint64, endurance::CourseDureeEval> diagnosticRuns;
};
// On the worker. Throws when the class, the cycle, the students or the criteria cannot be read;
// the other reads log their failure and leave their part empty.
BilanInterpretationData readBilanInterpretation(data::RepositoryHub &hub, qint64 classroomId,
                                                std::optional<qint64> routeCycleId);

} // namespace zoz::interpretation

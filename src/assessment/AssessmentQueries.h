#pragma once

#include "domain/cycles/CycleResolution.h"
#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>
#include <QVariantMap>

#include <optional>

namespace zoz::data {
class Database;
class RepositoryHub;
} // namespace zoz::data

namespace zoz::assessment {

// The reads of the evaluation screens that no repository holds. Each throws on failure.

// Student id -> stored athletics performance of the cycle (the last row of a student wins).
QMap<qint64, double> storedPerformances(data::Database &db, qint64 cycleId);

// The cycle an evaluation screen of the class opens (cycles::resolveClassCycle over the route's
// cycle and the active school year's cycles).
cycles::CycleResolution resolveCycle(data::RepositoryHub &hub, qint64 classroomId,
                                     std::optional<qint64> routeCycleId);

// What every evaluation screen of a class reads first, on the worker.
struct EvaluationClass
{
    std::optional<QString> error; // in French: another class's cycle, or no such class
    std::optional<data::Cycle> cycle;
    std::optional<data::Classroom> classroom;
    QString level = QStringLiteral("TC");  // the class's level, normalised once
    QList<data::StudentRecord> students;   // not exempted, in class order
    bool renumbered = false;               // the read gave the class's students new numbers
    QMap<qint64, QString> attendanceCodes; // the cycle's day, with a cycle
};

enum class Renumbering {
    whenNeeded, // only numbers with gaps or duplicates are written again
    always,
};

// The cycle the screen opens, the route's class, its level, its students in order and, with a
// cycle, the attendance of the cycle's day.
EvaluationClass readEvaluationClass(data::RepositoryHub &hub, qint64 classroomId,
                                    std::optional<qint64> routeCycleId, Renumbering renumbering);

// The cycle's criteria at the class's level, else the bank's for the sport.
struct CycleCriterionRows
{
    QList<QVariantMap> rows;
    bool fromBank = false; // the cycle has none of its own yet
};
CycleCriterionRows readCycleCriterionRows(data::RepositoryHub &hub, qint64 cycleId, const QString &level,
                                          const QString &sportName);
// The bank's rows as new rows of the cycle: the bank's ids are not the cycle's.
QList<QVariantMap> withoutIds(QList<QVariantMap> rows);

} // namespace zoz::assessment

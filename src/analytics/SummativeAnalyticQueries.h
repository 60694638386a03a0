#pragma once

#include "domain/reports/SummativeAnalytic.h"
#include "domain/school/Cycle.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::data {
class Database;
class RepositoryHub;
} // namespace zoz::data

namespace zoz::reports {

// One class of a summative analytic report.
struct AnalyticClass
{
    qint64 id = 0;
    QString name;
    QString level;
};

// The report's cycles: the one asked for, else the cycles of the school year whose sport is the
// report's sport (same name, case and outer blanks aside). Empty for an unknown cycle.
QList<data::Cycle> readReportCycles(data::Database &db, std::optional<qint64> cycleId,
                                    const QString &sportName, std::optional<qint64> schoolYearId);
// The classes of the level that are not archived, of the school year when one is given, by name.
QList<AnalyticClass> readLevelClasses(data::Database &db, const QString &level,
                                      std::optional<qint64> schoolYearId);
std::optional<AnalyticClass> readAnalyticClass(data::Database &db, qint64 classroomId);

// One row per class, each counting only the report's cycles. A student's mark is his mark out of
// 20 of the cycle synthesis; with several cycles, that of the latest cycle that holds a motor
// mark for him. Throws on a failed read.
QList<ClassSummativeStats> loadClassRows(data::RepositoryHub &hub, const QList<AnalyticClass> &classes,
                                         const QList<data::Cycle> &cycles, const QString &sportName);

// One row per criterion over the students of the level's classes (every level when the level is
// empty) that are not archived, of the school year when one is given, counting only the report's
// cycles. Never empty: the default rows stand in.
QList<CriterionProgressRow> loadCriterionRows(data::RepositoryHub &hub, const QList<data::Cycle> &cycles,
                                              const QString &sportName, const QString &level,
                                              std::optional<qint64> schoolYearId);

// The whole report's data, read as one unit of work: the level's classes of the active school
// year (or the one class), the rows, the totals. A level without an active class gives an error
// naming the level.
struct SummativeAnalyticReads
{
    std::optional<QString> warning; // in French; nothing to report
    SummativeReportData data;
};
SummativeAnalyticReads readSummativeAnalytic(data::RepositoryHub &hub,
                                             const SummativeAnalyticRequest &request);

} // namespace zoz::reports

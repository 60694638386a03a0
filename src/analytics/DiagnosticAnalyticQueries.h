#pragma once

#include "domain/reports/DiagnosticAnalytic.h"
#include "domain/school/Cycle.h"
#include "analytics/SummativeAnalyticQueries.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::reports {

// One row per class, counting only the results of the report's cycles of students who are not
// exempted. Throws on a failed read.
QList<ClassDiagnosticStats> loadClassStats(data::RepositoryHub &hub, const QList<AnalyticClass> &classes,
                                           const QList<data::Cycle> &cycles, const QString &sportName);

// One row per criterion over the non-exempted students of the level's classes (every level when
// the level is empty) that are not archived, of the school year when one is given, in the
// report's cycles. Endurance and floor gymnastics have three fixed criteria. Throws on a failed
// read.
QList<DiagnosticCriterionStats> loadCriterionStats(data::RepositoryHub &hub, const QList<data::Cycle> &cycles,
                                                   const QString &sportName, const QString &level,
                                                   std::optional<qint64> schoolYearId);

// The whole report's data, read as one unit of work: the level's classes of the active school
// year (or the one class), the rows, the totals. A level without an active class gives a
// warning naming the level.
struct DiagnosticAnalyticReads
{
    std::optional<QString> warning; // in French; nothing to report
    DiagnosticReportData data;
};
DiagnosticAnalyticReads readDiagnosticAnalytic(data::RepositoryHub &hub,
                                               const DiagnosticAnalyticRequest &request);

} // namespace zoz::reports

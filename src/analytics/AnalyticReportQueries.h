#pragma once

#include "domain/reports/DiagnosticAnalytic.h"
#include "domain/reports/SummativeAnalytic.h"
#include "domain/school/Cycle.h"

#include <QList>
#include <QSet>
#include <QString>
#include <QVariantList>

#include <optional>

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::reports {

// One class of an analytic report.
struct AnalyticClass
{
    qint64 id = 0;
    QString name;
    QString level;
};

// What an analytic report counts: the one class (its level replacing the asked one) or the
// level's classes of the active school year, the title, and the report's cycles. A class that
// is gone, or a level without an active class, gives a warning in French and nothing else.
struct AnalyticScope
{
    std::optional<QString> warning;
    QList<AnalyticClass> classes;
    QString classLabel;
    QString level; // "TC" when none is asked
    std::optional<qint64> schoolYearId;
    QList<data::Cycle> cycles;
};
AnalyticScope readAnalyticScope(data::RepositoryHub &hub, std::optional<qint64> classroomId,
                                const QString &level, std::optional<qint64> cycleId,
                                const QString &sportName);

// "?, ?, ?": one placeholder per cycle, the ids appended to the arguments.
QString cyclePlaceholders(const QList<data::Cycle> &cycles, QVariantList &args);

// A criterion a report counts, once per key (criterionKey of its label).
struct AnalyticCriterion
{
    qint64 id = 0;
    QString label;
    QString key;
    QString type;
};
// The first of a key wins; a blank key is dropped; a blank type is "individual".
void addAnalyticCriterion(QList<AnalyticCriterion> &out, QSet<QString> &keys, qint64 id, const QString &label,
                          const QString &type);

// A whole report's data, read as one unit of work, or a warning in French and nothing to report.
template <typename Data> struct AnalyticReads
{
    std::optional<QString> warning;
    Data data;
};

// A report read over its scope: its criterion rows, then its class rows, made into its data.
template <typename Data, typename Request, typename LoadCriteria, typename LoadClasses, typename MakeData>
AnalyticReads<Data> readAnalyticReport(data::RepositoryHub &hub, const Request &request,
                                       LoadCriteria loadCriteria, LoadClasses loadClasses, MakeData makeData)
{
    const AnalyticScope scope =
        readAnalyticScope(hub, request.classroomId, request.level, request.cycleId, request.sportName);
    if (scope.warning)
        return {scope.warning, {}};
    auto criteria = loadCriteria(hub, scope.cycles, request.sportName, scope.level, scope.schoolYearId);
    auto classRows = loadClasses(hub, scope.classes, scope.cycles, request.sportName);
    return {std::nullopt, makeData(scope.classLabel, scope.level, request.sportName, std::move(criteria),
                                   std::move(classRows))};
}

// Each report's whole data over its scope, read as one unit of work: the rows and the totals.
using SummativeAnalyticReads = AnalyticReads<SummativeReportData>;
SummativeAnalyticReads readSummativeAnalytic(data::RepositoryHub &hub,
                                             const SummativeAnalyticRequest &request);
using DiagnosticAnalyticReads = AnalyticReads<DiagnosticReportData>;
DiagnosticAnalyticReads readDiagnosticAnalytic(data::RepositoryHub &hub,
                                               const DiagnosticAnalyticRequest &request);

} // namespace zoz::reports

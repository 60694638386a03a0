#pragma once

#include "domain/reports/CycleDetailedReportData.h"
#include "domain/school/Classroom.h"
#include "domain/school/Cycle.h"
#include "export_kit/ExportResult.h"
#include "export_kit/ReportHeaderInfo.h"

#include <QDate>
#include <QFuture>

class QWidget;

namespace zoz::cycles {
class PenaltyScaleCache;
}
namespace zoz::data {
class Database;
class RepositoryHub;
} // namespace zoz::data

namespace zoz::reports {

struct CycleReportServices
{
    data::RepositoryHub *hub = nullptr;
    // The deduction scale as the teacher is editing it; copied on the UI thread.
    const cycles::PenaltyScaleCache *penalties = nullptr;
};

// What the document is made from, read in one unit of work on the database worker.
struct CycleReportData
{
    CycleReportInputs inputs;
    exportkit::ReportHeaderInfo header;
    QList<data::Classroom> classes;
};

// The detailed report of one cycle for the classes of one school level.
class CycleDetailedReport
{
public:
    static const QString kLevelDialogTitle;

    // The action of the cycles screen: the level (asked when there are several), then the file and
    // the result dialog; every outcome is a message on the screen. The future ends with it.
    static QFuture<exportkit::ExportResult> exportReport(QWidget *context, const data::Cycle &cycle,
                                                         CycleReportServices services);

    // The cycle row, the classes of the level, the scope label and the four lists; an empty level
    // takes the first active one. Runs on the database worker; a failed read throws.
    static CycleReportData read(data::RepositoryHub &hub, qint64 cycleId, const QString &level,
                                const cycles::PenaltyScaleCache &penalties);
    // "Rapport_Pedagogique_Cycle_<sport>_<scope>_<yyyy-MM-dd>.pdf".
    static QString fileName(const CycleReportInputs &in, const QDate &today);
    // The document written into the class and activity folder; UI thread.
    static exportkit::ExportResult write(const CycleReportData &data, const QDate &today);

    // The loaders: one record per class in the order of the list, a single fallback one without
    // any class.
    static QList<ClassAttendanceStats> loadAttendanceStats(data::RepositoryHub &hub, qint64 cycleId,
                                                           const QList<data::Classroom> &classes,
                                                           const QString &level,
                                                           const cycles::PenaltyScaleCache &penalties);
    static QList<ClassConceptualStats> loadConceptualStats(data::Database &db, qint64 cycleId,
                                                           const QList<data::Classroom> &classes);
    static QList<CriterionComparisonRow> loadCriterionComparison(data::Database &db, qint64 cycleId,
                                                                 const QString &sportName,
                                                                 const QString &level);
    static QList<ClassFinalMarkStats> loadClassFinalMarks(data::RepositoryHub &hub, const data::Cycle &cycle,
                                                          const QList<data::Classroom> &classes,
                                                          const QString &level);
};

} // namespace zoz::reports

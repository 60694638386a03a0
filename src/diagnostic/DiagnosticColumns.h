#pragma once

#include "domain/diagnostic/DiagnosticEvalState.h"

#include <QList>
#include <QString>

namespace zoz::diagnostic {

// One column of the diagnostic grids, left to right after the frozen name column.
struct DiagnosticColumn
{
    enum class Kind {
        performance,
        stops,
        lap,
        speed,
        profile,
        descriptor,
        level,
        gymDifficulty,
        gymFamily,
        gymProfile
    };
    Kind kind = Kind::level;
    QString header;    // first header line
    QString subHeader; // second header line
    int width = 100;
    int lap = 0; // 1-based, for a lap column
    qint64 criterionId = 0;
    qint64 subCriterionId = 0;
    qint64 practiceLevel = 0;
    bool collective = false; // the criterion's kind, for a descriptor column
    bool lastOfCriterion = false;

    bool operator==(const DiagnosticColumn &) const = default;
};

// The criteria grid: "Produit" for an athletics sport (135 wide for an endurance run, else 85),
// the stops, laps, speed and profile of an endurance run, one column per descriptor of each
// displayed criterion (100 each, a criterion without descriptor still 100), "Niveau Global".
QList<DiagnosticColumn> criteriaGridColumns(const QList<DiagnosticCriterion> &criteria,
                                            const QList<DiagnosticSubCriterion> &subCriteria,
                                            const QString &sportName, int lapCount);
// The floor-gymnastics grid: "Diff A" to "Diff C" (to "Diff E" in 1BAC and 2BAC), the five
// families and the global profile.
QList<DiagnosticColumn> gymGridColumns(const QString &schoolLevel);
// The width of the part that scrolls sideways.
int scrollingWidth(const QList<DiagnosticColumn> &columns);

} // namespace zoz::diagnostic

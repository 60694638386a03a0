#pragma once

#include "domain/diagnostic/DiagnosticEvalState.h"
#include "domain/interpretation/ProgressionSummary.h"
#include "domain/interpretation/StudentInterpretation.h"

#include <QList>
#include <QMap>
#include <QStringList>

#include <array>

namespace zoz::reports {

// One criterion over the rows: the counts of levels 1 to 4 (a row without the criterion is at 0)
// and the mean of the levels above 0 in meanTb, 0 without any. meanTd stays empty.
interpretation::CriterionProgressionStats
criterionLevelStats(const diagnostic::DiagnosticCriterion &criterion,
                    const QList<interpretation::StudentInterpretation> &rows);

// The rows whose global level is 1, 2, 3 and 4; any other level counts nowhere.
std::array<int, 4> globalLevelCounts(const QList<interpretation::StudentInterpretation> &rows);

// Student id -> the need group printed beside him: the groups saved with the students (their
// trimmed "groupe") when any row carries one, else homogeneous groups of five by global level.
QMap<qint64, QString> interpretationGroupNames(const QList<interpretation::StudentInterpretation> &rows);

// The eight cells of a criterion's line: label, "Individuel" (type exactly "individual") or
// "Collectif", the mean with 2 decimals, N1 to N4, the share of N3 and N4 with 1 decimal and " %".
QStringList criterionStatsCells(const interpretation::CriterionProgressionStats &stats);

} // namespace zoz::reports

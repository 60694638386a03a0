#pragma once

#include "domain/interpretation/InterpretationFilter.h"
#include "domain/interpretation/ProgressionSummary.h"
#include "domain/interpretation/StudentInterpretation.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::interpretation {

// Gender read through data::normalizeGender ("G" and "Garçon" are boys); the search matches the
// name in any case, else the number.
bool matchesFilters(const InterpretationFilter &filter, const StudentProgression &row);
// Negative, 0 or positive by the filter's sort key, negated when descending.
int compareRows(const InterpretationFilter &filter, const StudentProgression &a, const StudentProgression &b);
// The rows kept by the filters, sorted; ties keep the loader's order.
QList<StudentProgression> visibleStudents(const InterpretationFilter &filter,
                                          const QList<StudentProgression> &rows);

// The summary's texts. "+12.3%", "+0.0%", "-5.6%".
QString gainPercentText(double gain);
// "<count> (<share>%)" with one decimal.
QString shareText(const ProgressionSummary &summary, int count);
// "2.00 (TD) ➔ 3.00 (TB) · 67% Acquis (N3/N4)", "-" for the TD part without any TD level.
QString criterionSummaryText(const CriterionProgressionStats &stats);

// The end-of-cycle card's texts.
// "Niveau 1 · Non Acquis / Débutant" ... "Niveau 4 · Expert / Confirmé", "Non Évalué" otherwise.
QString endOfCycleLevelLabel(int globalLevel);
// A change is measured only between a diagnostic level and a bilan result.
bool isProgressionMeasured(const StudentProgression &row);
// "Progression positive : +N niveau(x) acquis", "Niveau stabilisé (Acquis maintenus)",
// "Niveau en retrait (-N)", or "Progression non mesurable".
QString endOfCycleChangeLine(const StudentProgression &row);
// The closing sentence by the change; none when it is not measured.
std::optional<QString> endOfCycleConclusion(const StudentProgression &row);
// "+N" from 1 up, else the plain number.
QString signedLevelText(int delta);
// 0xAARRGGBB of a profile letter: A light red, B light orange, C light blue, D light green.
quint32 profileLetterColor(const QString &letter);

} // namespace zoz::interpretation

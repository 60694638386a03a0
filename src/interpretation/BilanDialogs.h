#pragma once

#include "domain/interpretation/ProgressionSummary.h"

#include <functional>

class QDialog;
class QWidget;

namespace zoz::interpretation {

// "Légende & Abréviations de Comparaison": the abbreviations, the progression badges and the
// four levels, closed by "Compris". Deleted on close.
QDialog *makeLegendDialog(QWidget *parent);

// "Bilan des Progressions · Diagnostique ➔ Bilan": the class means, the three groups and one
// line per criterion. With openGym, a button "Analyse Pédagogique Gym" closes it and calls it.
// Deleted on close.
QDialog *makeSummaryDialog(const ProgressionSummary &summary, const std::function<void()> &openGym,
                           QWidget *parent);

} // namespace zoz::interpretation

#pragma once

#include "domain/interpretation/DiagnosticReadingRules.h"

#include <functional>

class QDialog;
class QWidget;

namespace zoz::interpretation {

// The levels and profiles legend, closed by "Compris"; the gymnastics scale for a gym sport.
// Deleted on close.
QDialog *makeDiagnosticLegendDialog(bool gym, QWidget *parent);

// "Statistiques & Points Forts / Faibles". Deleted on close.
QDialog *makeDiagnosticStatisticsDialog(const DiagnosticStatistics &stats, QWidget *parent);

// "Statistiques Gymnastique (OP Maroc)"; "Ateliers de Besoin" closes it and calls openWorkshops.
// Deleted on close.
QDialog *makeGymStatisticsDialog(const GymStatistics &stats, const std::function<void()> &openWorkshops,
                                 QWidget *parent);

} // namespace zoz::interpretation

#pragma once

#include "domain/school/Cycle.h"

#include <QColor>
#include <QDialog>
#include <QList>
#include <QVariantMap>

#include <functional>

namespace zoz::cycles {

// The colours of one section of the grid.
struct GridSectionColors
{
    QColor row;
    QColor header;
    QColor accent;
};

// The sums and maxima the viewer shows for a cycle's criteria at a level.
struct EvaluationGridFigures
{
    bool individualSport = false;
    QList<QVariantMap> individual;
    QList<QVariantMap> collective;
    double individualMax = 0;
    double collectiveMax = 0; // 0 for an individual sport
    double individualSum = 0;
    double collectiveSum = 0;
};
EvaluationGridFigures evaluationGridFigures(const data::Cycle &cycle, const QString &schoolLevel,
                                            const QList<QVariantMap> &criteria);

// The table of one section: a header band with "Total : sum / max pts", then one block per
// criterion with its sub-criteria side by side.
QWidget *buildCriteriaGridSection(const GridSectionColors &colors, const QList<QVariantMap> &criteria,
                                  const QString &title, double maximum, double sum, QWidget *parent);

// "Grille d'Évaluation": read-only view of the criteria of a cycle at a school level.
class EvaluationGridDialog : public QDialog
{
    Q_OBJECT
public:
    // body, when given, replaces the criteria sections (an endurance run's own grid).
    EvaluationGridDialog(const data::Cycle &cycle, const QString &schoolLevel,
                         const QList<QVariantMap> &criteria, QWidget *parent = nullptr,
                         const std::function<QWidget *(QWidget *parent)> &body = {});
};

} // namespace zoz::cycles

#pragma once

#include "domain/physical_tests/PhysicalProfile.h"

#include <QDialog>
#include <QList>

class QLabel;
class QSlider;
class QVBoxLayout;

namespace zoz::livetests {

// "Pondération des qualités": one slider per weight of a working copy (0.05 to 0.8 by 0.05), the
// sum box, "Réinitialiser" and "Appliquer". Only "Appliquer" reports the weights.
class QualityWeightsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit QualityWeightsDialog(const QList<physicaltests::QualityWeight> &weights,
                                  QWidget *parent = nullptr);

    const QList<physicaltests::QualityWeight> &workingWeights() const { return m_weights; }
    QList<QSlider *> sliders() const { return m_sliders; }
    QLabel *sumBox() const { return m_sum; }
    // Sets one weight as its slider would (rounded to two decimals).
    void setWeight(int index, double value);
    void reset();
    void apply();

Q_SIGNALS:
    void applied(const QList<physicaltests::QualityWeight> &weights);

private:
    void rebuild();
    void showSum();

    QList<physicaltests::QualityWeight> m_weights;
    QVBoxLayout *m_blocks = nullptr;
    QList<QSlider *> m_sliders;
    QList<QLabel *> m_percents;
    QLabel *m_sum = nullptr;
};

} // namespace zoz::livetests

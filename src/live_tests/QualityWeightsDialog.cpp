/*
 * Lets the user tune the weight given to each quality on sliders, working on a copy so the
 * caller's list stays untouched. The constructor builds the fixed frame once and rebuild() fills
 * it with one row per weight. A slider move goes through setWeight(), which stores the rounded
 * value and has showSum() refresh the percentages and the sum box. Index i means the same quality
 * in the weights, the sliders and the percentage labels, so the three lists must be filled
 * together.
 */
#include "live_tests/QualityWeightsDialog.h"

#include "app/widgets/Labels.h"
#include "domain/live_tests/GroupAnalysis.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

namespace zoz::livetests {

namespace {

// The slider runs in steps of 0.05 from 0.05 to 0.8.
int stepOf(double weight)
{
    // Rounding, not truncation, keeps a product that lands a hair under a whole step on that step.
    // 0.35 gives 7; 0 gives 0 and is lifted to 1, and 0.9 gives 18 and is cut to 16.
    return std::clamp(int(std::lround(weight * 20)), 1, 16);
}

} // namespace

QualityWeightsDialog::QualityWeightsDialog(const QList<physicaltests::QualityWeight> &weights,
                                           QWidget *parent)
    : QDialog(parent)
    , m_weights(weights)
{
    setWindowTitle(QStringLiteral("Pondération des qualités"));
    setAccessibleName(QStringLiteral("Pondération des qualités"));
    setWindowModality(Qt::WindowModal);
    auto *layout = new QVBoxLayout(this);
    auto *title = new QLabel(QStringLiteral("🎛 Pondération des qualités"), this);
    title->setStyleSheet(QStringLiteral("font-weight:bold; font-size:15px;"));
    layout->addWidget(title);
    layout->addWidget(app::plainLabel(
        QStringLiteral("Ajustez les coefficients selon vos objectifs pédagogiques de cycle :"), {}, this));
    // The rows have a layout of their own so that rebuild() can empty it without touching the
    // title, the sum box or the buttons.
    m_blocks = new QVBoxLayout;
    layout->addLayout(m_blocks);
    m_sum = new QLabel(this);
    m_sum->setTextFormat(Qt::PlainText);
    layout->addWidget(m_sum);
    auto *buttons = new QDialogButtonBox(this);
    QPushButton *resetButton =
        buttons->addButton(QStringLiteral("Réinitialiser"), QDialogButtonBox::ResetRole);
    QPushButton *applyButton = buttons->addButton(QStringLiteral("Appliquer"), QDialogButtonBox::AcceptRole);
    applyButton->setStyleSheet(QStringLiteral("background:#FF5A00; color:white; padding:6px 14px;"));
    // Connected button by button: a button with the reset role makes the box emit neither accepted
    // nor rejected.
    connect(resetButton, &QPushButton::clicked, this, &QualityWeightsDialog::reset);
    connect(applyButton, &QPushButton::clicked, this, &QualityWeightsDialog::apply);
    layout->addWidget(buttons);
    rebuild();
}

void QualityWeightsDialog::rebuild()
{
    app::clearLayout(m_blocks);
    m_sliders.clear();
    m_percents.clear();
    for (int i = 0; i < m_weights.size(); ++i) {
        auto *block = new QWidget(this);
        auto *blockLayout = new QVBoxLayout(block);
        blockLayout->setContentsMargins(0, 4, 0, 4);
        auto *row = new QHBoxLayout;
        auto *name = new QLabel(m_weights.at(i).quality, block);
        auto *percent = new QLabel(block);
        row->addWidget(name, 1);
        row->addWidget(percent);
        blockLayout->addLayout(row);
        auto *slider = new QSlider(Qt::Horizontal, block);
        slider->setRange(1, 16);
        // Set before the connection below, so filling the row does not call setWeight(): a weight
        // outside the slider's range keeps its exact value until the user moves the slider.
        slider->setValue(stepOf(m_weights.at(i).weight));
        slider->setAccessibleName(QStringLiteral("Poids ") + m_weights.at(i).quality);
        // The row's index is captured by value. Step 7 arrives as about 0.35 and setWeight()
        // rounds off the floating-point tail.
        connect(slider, &QSlider::valueChanged, this, [this, i](int step) { setWeight(i, step * 0.05); });
        blockLayout->addWidget(slider);
        m_blocks->addWidget(block);
        m_sliders.append(slider);
        m_percents.append(percent);
    }
    showSum();
}

void QualityWeightsDialog::showSum()
{
    for (int i = 0; i < m_weights.size() && i < m_percents.size(); ++i)
        m_percents.at(i)->setText(QString::number(int(m_weights.at(i).weight * 100)) + u'%');
    // An unbalanced sum only changes the mark and the colours; "Appliquer" stays available.
    const WeightSum sum = weightSum(m_weights);
    m_sum->setText((sum.balanced ? QStringLiteral("✔ ") : QStringLiteral("ℹ ")) +
                   QStringLiteral("Somme totale : ") + QString::number(sum.percent) +
                   QStringLiteral("% (Normalisation auto)"));
    m_sum->setStyleSheet(
        sum.balanced ? QStringLiteral("background:#E8F5E9; color:#158A3D; padding:8px; border-radius:8px;")
                     : QStringLiteral("background:#FFF3E0; color:#E65100; padding:8px; border-radius:8px;"));
}

void QualityWeightsDialog::setWeight(int index, double value)
{
    if (index < 0 || index >= m_weights.size())
        return;
    m_weights[index].weight = roundedWeight(value);
    showSum();
}

void QualityWeightsDialog::reset()
{
    // Only the working copy changes here. The rows are built anew because the default list need
    // not have the same qualities or length as the one shown.
    m_weights = physicaltests::defaultQualityWeights();
    rebuild();
}

void QualityWeightsDialog::apply()
{
    Q_EMIT applied(m_weights);
    accept();
}

} // namespace zoz::livetests

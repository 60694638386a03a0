#pragma once

#include "domain/endurance/EnduranceGrid.h"

#include <QWidget>

#include <functional>

class QVBoxLayout;

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::endurance {

class EnduranceSectionNotifier;

// Draws the table of supplementary criteria (the evaluation grid's own criteria table).
using CriteriaTableBuilder = std::function<QWidget *(const QList<QVariantMap> &criteria, const QString &title,
                                                     double available, double used, QWidget *parent)>;

QWidget *buildRegularityCriterionSection(const EnduranceGridModel &model, QWidget *parent);
QWidget *buildStopsCriterionSection(const EnduranceGridModel &model, QWidget *parent);
// The read-only body: weighting, regularity, continuity and supplementary criteria.
QWidget *buildEnduranceGridContent(const CourseDureeConfig &config, const QList<QVariantMap> &individual,
                                   const QString &schoolLevel, double motorMax,
                                   const CriteriaTableBuilder &table, QWidget *parent);

struct EnduranceGridInputs
{
    qint64 cycleId = 0;
    QString schoolLevel;
    QList<QVariantMap> individual; // the criteria of type "individual" at the level
    double motorMax = 8;
    CriteriaTableBuilder table;
    data::RepositoryHub *hub = nullptr;
};

// The endurance body of the evaluation grid: the level's defaults until the stored
// configuration is read.
class EnduranceGridView : public QWidget
{
    Q_OBJECT
public:
    explicit EnduranceGridView(EnduranceGridInputs inputs, QWidget *parent = nullptr);

    EnduranceSectionNotifier *notifier() const { return m_notifier; }

private:
    void render();

    EnduranceGridInputs m_inputs;
    EnduranceSectionNotifier *m_notifier;
    QVBoxLayout *m_layout;
};

} // namespace zoz::endurance

#pragma once

#include <QFuture>
#include <QList>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QPushButton;
class QVBoxLayout;

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::endurance {

class EnduranceSectionNotifier;
class RegularitySettingsDialog;
class StopsCriterionDialog;
struct EnduranceSaveOutcome;

// What the cycles screen gives the section of an endurance cycle at one level.
struct EnduranceSectionInputs
{
    qint64 cycleId = 0;
    QString schoolLevel;
    QList<QVariantMap> criteria; // the settings' criteria of the cycle and level
    app::LocalMutationPort *mutations = nullptr;
    std::function<void()> openSupplementaryCriteria = {};
    std::function<void()> showEvaluationGrid = {};
    data::RepositoryHub *hub = nullptr;
};

// "2. Configuration Spécifique Course en Durée:": the level's endurance share of the motor mark,
// whether R + S + X matches it, and the openers of the regularity and stops dialogs, the criteria
// editor and the evaluation grid.
class EnduranceSection : public QWidget
{
    Q_OBJECT
public:
    explicit EnduranceSection(EnduranceSectionInputs inputs, QWidget *parent = nullptr);

    EnduranceSectionNotifier *notifier() const { return m_notifier; }
    void setCriteria(const QList<QVariantMap> &criteria);

    RegularitySettingsDialog *openRegularityDialog();
    StopsCriterionDialog *openStopsCriterionDialog();
    // "⚡ Équilibrer"
    QFuture<EnduranceSaveOutcome> alignEnduranceMaxima();
    // null while the sum conforms
    QPushButton *balanceButton() const { return m_balance; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();

    EnduranceSectionInputs m_inputs;
    EnduranceSectionNotifier *m_notifier;
    QVBoxLayout *m_layout = nullptr;
    QPushButton *m_balance = nullptr;
    QWidget *m_statusFooter = nullptr;
};

} // namespace zoz::endurance

#pragma once

#include "live_tests/LiveTestScreen.h"
#include "live_tests/SprintWaveController.h"

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
}

namespace zoz::livetests {

// Sprint waves over the whole window: the app bar with the distance choice, the clock panel, one
// card per runner with its FINISH button, and the start and save buttons.
class SprintWaveScreen : public LiveTestScreen
{
    Q_OBJECT
public:
    SprintWaveScreen(qint64 classroomId, const QString &distance, const LiveTestsServices &services,
                     QWidget *parent = nullptr);
    ~SprintWaveScreen() override;

    SprintWaveController *controller() const { return m_controller; }
    QLabel *titleLabel() const { return m_title; }
    QLabel *clockLabel() const { return m_clock; }
    QLabel *statusLabel() const { return m_status; }
    QPushButton *startButton() const { return m_start; }
    QPushButton *saveButton() const { return m_save; }
    app::ChoiceGroup *distanceGroup() const { return m_distances; }
    QList<QPushButton *> finishButtons() const { return m_finishButtons; }
    // By lane: the "Abandon" of a running runner, else null.
    QList<QPushButton *> abandonButtons() const { return m_abandonButtons; }
    // The wave result dialog shown now, or null.
    QDialog *resultDialog() const { return m_waveDialog; }

    void showWaveComposer() override;

private:
    void render();
    void renderRunners();
    void showWaveResult(const SprintWaveSummary &summary);

    SprintWaveController *m_controller;
    QLabel *m_title;
    app::ChoiceGroup *m_distances;
    QToolButton *m_changeWave;
    QLabel *m_clock;
    QLabel *m_status;
    QWidget *m_runnersHost;
    QVBoxLayout *m_runners;
    QList<QPushButton *> m_finishButtons;
    QList<QPushButton *> m_abandonButtons;
    QPushButton *m_start;
    QPushButton *m_save;
    QList<SprintRunner> m_shownRunners;
    bool m_shownRunning = false;
};

} // namespace zoz::livetests

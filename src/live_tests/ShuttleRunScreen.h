#pragma once

#include "live_tests/LiveTestScreen.h"
#include "live_tests/ShuttleRunController.h"

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
namespace zoz::livetests {

class RunnerBoard;
class StageBanner;

// The live shuttle run over the whole window: the header with the clock and the stage, the
// instructions before a wave, the runner board with the stage banner, the bottom bar. It renders
// the controller's state and forwards every gesture to it.
class ShuttleRunScreen : public LiveTestScreen
{
    Q_OBJECT
public:
    ShuttleRunScreen(qint64 classroomId, const LiveTestsServices &services, QWidget *parent = nullptr);
    ~ShuttleRunScreen() override;

    ShuttleRunController *controller() const { return m_controller; }
    RunnerBoard *board() const { return m_board; }
    StageBanner *banner() const { return m_banner; }
    QPushButton *mainButton() const { return m_main; }
    QPushButton *finishButton() const { return m_finish; }
    QPushButton *audioChip() const { return m_audioChip; }
    QLabel *stageChip() const { return m_stageChip; }
    QLabel *clockLabel() const { return m_clock; }
    QWidget *instructions() const { return m_instructions; }
    QLabel *audioNotice() const { return m_audioNotice; }
    // The end-of-wave dialog shown now, or null.
    QDialog *waveDialog() const { return m_waveDialog; }

    void showWaveComposer() override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void showRunnerDetails(int index);
    void showWaveFinished(const ShuttleWaveSummary &summary);

    ShuttleRunController *m_controller;
    QPushButton *m_audioChip;
    QLabel *m_clock;
    QLabel *m_stageChip;
    QLabel *m_speedChip;
    QLabel *m_distanceChip;
    QProgressBar *m_progress;
    QWidget *m_instructions;
    QLabel *m_audioNotice = nullptr;
    QScrollArea *m_scroll;
    QWidget *m_empty;
    RunnerBoard *m_board;
    StageBanner *m_banner;
    QPushButton *m_waveChip;
    QPushButton *m_main;
    QPushButton *m_finish;
};

} // namespace zoz::livetests

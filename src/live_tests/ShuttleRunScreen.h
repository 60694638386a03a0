#pragma once

#include "live_tests/ShuttleRunController.h"

#include <QDialog>

class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
class QStackedWidget;
class QToolButton;

namespace zoz::app {
class LoadErrorView;
}

namespace zoz::livetests {

class RunnerBoard;
class StageBanner;
class WaveComposer;

// The live shuttle run over the whole window: the header with the clock and the stage, the
// instructions before a wave, the runner board with the stage banner, the bottom bar. It renders
// the controller's state and forwards every gesture to it. Its result is Accepted only through
// "Quitter" of an end-of-wave dialog.
class ShuttleRunScreen : public QDialog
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
    // The open composer, or null.
    WaveComposer *composer() const;
    // The end-of-wave dialog shown now, or null.
    QDialog *waveDialog() const { return m_waveDialog; }

    void showWaveComposer();

public Q_SLOTS:
    void reject() override; // the window's close and Escape ask as the back arrow does

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void render();
    void showRunnerDetails(int index);
    void showWaveFinished(const ShuttleWaveSummary &summary);
    void pickPhoto(int index);
    void askExit();
    void finish(bool result);

    LiveTestsServices m_services;
    ShuttleRunController *m_controller;
    QStackedWidget *m_pages;
    app::LoadErrorView *m_error;
    QToolButton *m_back;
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
    QDialog *m_waveDialog = nullptr;
    bool m_finished = false;
};

} // namespace zoz::livetests

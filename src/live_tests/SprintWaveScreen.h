#pragma once

#include "live_tests/SprintWaveController.h"

#include <QDialog>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVBoxLayout;

namespace zoz::app {
class ChoiceGroup;
class LoadErrorView;
} // namespace zoz::app

namespace zoz::livetests {

class WaveComposer;

// Sprint waves over the whole window: the app bar with the distance choice, the clock panel, one
// card per runner with its FINISH button, and the start and save buttons. Its result is Accepted
// only through "Quitter" of the wave result dialog.
class SprintWaveScreen : public QDialog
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
    WaveComposer *composer() const;
    QDialog *resultDialog() const { return m_resultDialog; }

    void showWaveComposer();

public Q_SLOTS:
    void reject() override;

private:
    void render();
    void renderRunners();
    void showWaveResult(const SprintWaveSummary &summary);
    void pickPhoto(int index);
    void askExit();
    void finish(bool result);

    LiveTestsServices m_services;
    SprintWaveController *m_controller;
    QStackedWidget *m_pages;
    app::LoadErrorView *m_error;
    QToolButton *m_back;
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
    QDialog *m_resultDialog = nullptr;
    QList<SprintRunner> m_shownRunners;
    bool m_shownRunning = false;
    bool m_finished = false;
};

} // namespace zoz::livetests

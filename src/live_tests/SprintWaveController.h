#pragma once

#include "domain/endurance/WaveClock.h"
#include "live_tests/LiveWaveController.h"

#include <optional>

class QTimer;

namespace zoz::livetests {

struct SprintRunner
{
    data::StudentRecord student;
    std::optional<QString> photoPath;
    std::optional<double> time; // seconds, two decimals
    bool finished = false;      // arrived or abandoned: no longer running
    bool abandoned = false;     // stopped on the way: no time, nothing stored
};

struct SprintWaveState
{
    QList<data::StudentRecord> students;
    std::optional<QString> loadError;
    QString distance;
    int waveNumber = 1;
    QList<SprintRunner> runners;
    QSet<qint64> testedStudentIds;
    QString elapsedText = QStringLiteral("00:00.00");
    bool isRunning = false;
    bool allArrived = false;
    bool isSaving = false;
};

// The end of a saved wave, for its dialog.
struct SprintWaveSummary
{
    int waveNumber = 0;
    QString distance;
    int untested = 0;
};

// Sprint waves of one to five runners, without widgets. Times come from the wave's stopwatch
// (monotonic, injectable); the 30 ms display tick only repaints the clock and never makes a time.
class SprintWaveController : public LiveWaveController
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 30;

    SprintWaveController(qint64 classroomId, QString distance, LiveTestsServices services = {},
                         QObject *parent = nullptr);
    ~SprintWaveController() override;

    const SprintWaveState &state() const { return m_state; }
    QString testCode() const;
    qint64 stopwatchMs() const { return m_stopwatch.elapsedMs(); }

    // The class's students (on the first load) and who has a result of the current code; then
    // the composer is asked for.
    QFuture<void> loadSprintResults();
    void setDistance(const QString &distance);
    QFuture<void> launchWave(const QSet<qint64> &selection) override;
    void startWave();
    void onTick();
    void finishRunner(int index);
    // "Abandon": the runner stops without a time; the wave ends when the others have arrived and
    // is saved with their times only.
    void abandonRunner(int index);
    // Every time of the wave and the class's selected tests in one transaction; false (the times
    // kept, a red message) when it did not land.
    QFuture<bool> saveWave();
    // "Autre Vague": the next wave number, the clock back at zero, the composer asked for.
    void startNextWave() override;
    QFuture<void> captureRunnerPhoto(int index, const QString &pickedPath) override;
    void confirmExit(bool leave) override;
    void dispose() override;

Q_SIGNALS:
    void waveSaved(const SprintWaveSummary &summary);

private:
    bool waveUnderway() const override;
    void setState(SprintWaveState state);
    void stopTicker();
    void endRunner(int index, bool abandoned);

    endurance::WaveClock m_stopwatch;
    QTimer *m_ticker = nullptr;
    bool m_studentsLoaded = false;
    SprintWaveState m_state;
};

} // namespace zoz::livetests

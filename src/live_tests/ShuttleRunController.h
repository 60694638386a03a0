#pragma once

#include "live_tests/LiveWaveController.h"

#include <functional>
#include <optional>

class QTimer;

namespace zoz::livetests {

struct ShuttleRunner
{
    data::StudentRecord student;
    std::optional<QString> photoPath;
    bool stopped = false;
    std::optional<double> stage; // completed stages when he stopped
};

enum class ShuttlePhase { loading, noWave, ready, running, paused, finished };

struct ShuttleRunState
{
    QList<data::StudentRecord> students;
    std::optional<QString> loadError;
    int waveNumber = 1;
    QList<ShuttleRunner> runners;
    QSet<qint64> testedStudentIds;
    bool isLoading = true;
    double elapsed = 0;
    bool isRunning = false;
    bool waveFinished = false;
    bool isMuted = false;
    bool audioReady = true;
    int nextBeepIndex = 0;
    std::optional<int> bannerStage;
    // The board was launched from the composer since the last wave ended: only then can it start.
    bool launched = false;
    // Set when the recording failed during the wave, which goes on by the clock alone.
    std::optional<QString> audioNotice;
};

inline const QString kAudioLostNotice =
    QStringLiteral("🔇 Enregistrement audio interrompu : la vague continue au chrono, avec les bips du "
                   "programme.");

// The phases table: what the main button and "Terminer" do.
ShuttlePhase shuttlePhase(const ShuttleRunState &state);

// The end of a wave, for its dialog.
struct ShuttleWaveSummary
{
    int waveNumber = 0;
    int runnerCount = 0;
    int notSaved = 0; // results of this wave that could not be written
    int untested = 0; // students not exempted without a result
};

// The live shuttle run of one class, without widgets. The clock follows the recording's position
// (polled every 50 ms while it plays) and counts on by itself, 0.25 s per 250 ms tick, once the
// last position is more than 600 ms old on the monotonic clock, or is more than 600 ms behind the
// clock; it never goes back and sounds at most one beep per step. A recording that fails once the
// wave has moved is not restarted: the wave goes on by the clock alone. Saves run on the database worker in
// the order they were issued.
class ShuttleRunController : public LiveWaveController
{
    Q_OBJECT
public:
    static constexpr int kTickMs = 250;
    static constexpr int kPollMs = 50;
    static constexpr int kStaleMs = 600;
    static constexpr int kBannerMs = 3800;

    ShuttleRunController(qint64 classroomId, LiveTestsServices services = {}, QObject *parent = nullptr);
    ~ShuttleRunController() override;

    const ShuttleRunState &state() const { return m_state; }

    // The class's students and who already has a result; then the composer is asked for.
    QFuture<void> loadResults();
    // The selection becomes the board, in number order, with each stored photo.
    QFuture<void> launchWave(const QSet<qint64> &selection) override;
    void toggleRun();
    void startWave();
    void startAudio();
    void pauseWave();
    void onAudioPosition(qint64 ms);
    // One 50 ms poll of the recording's position: only a position that moved counts as news.
    void pollAudio();
    void tick();
    void onElapsed(double t);
    void showStageBanner(int stage);
    void hideStageBanner();
    void onRecordingComplete();
    void stopRunner(int index);
    QFuture<void> saveRunnerResult(int index);
    void reinstateRunner(int index);
    void moveRunner(int from, int to);
    // Ends the wave once, whoever asks first: the last stop, "Terminer", the tick or the end of
    // the recording.
    QFuture<void> saveAllResults();
    void startNextWave() override;
    QFuture<void> captureRunnerPhoto(int index, const QString &pickedPath) override;
    void toggleAudio();
    void confirmExit(bool leave) override;
    void dispose() override;

Q_SIGNALS:
    void waveEnded(const ShuttleWaveSummary &summary);

private:
    bool waveUnderway() const override;
    void setState(ShuttleRunState state);
    void stopTimers();
    bool audioStale() const;
    bool playRecordingFile(const QString &name);
    void onRecordingFailed(const QString &detail);
    void endWaveIfAllStopped();

    platform::AudioPlayer *m_audio;
    ShuttleBeepHelper *m_beeps;
    std::function<qint64()> m_clock;
    QTimer *m_tickTimer = nullptr;
    QTimer *m_pollTimer = nullptr;
    QTimer *m_bannerTimer = nullptr;
    std::optional<qint64> m_lastAudioUpdate;
    std::optional<qint64> m_lastPolledMs;
    bool m_playingFallback = false;
    bool m_recordingStarted = false;
    bool m_ending = false;
    QList<QFuture<void>> m_pendingSaves;
    QSet<qint64> m_notSaved; // this wave's students whose last save failed
    ShuttleRunState m_state;
};

} // namespace zoz::livetests

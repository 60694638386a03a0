#pragma once

#include "domain/school/StudentRecord.h"
#include "live_tests/LiveTests.h"

#include <QFuture>
#include <QObject>
#include <QSet>

#include <functional>
#include <memory>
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
class ShuttleRunController : public QObject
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
    qint64 classroomId() const { return m_classroomId; }

    // The class's students and who already has a result; then the composer is asked for.
    QFuture<void> loadResults();
    // The selection becomes the board, in number order, with each stored photo.
    QFuture<void> launchWave(const QSet<qint64> &selection);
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
    void startNextWave();
    QFuture<void> captureRunnerPhoto(int index, const QString &pickedPath);
    void toggleAudio();
    void requestExit();
    void confirmExit(bool leave);
    void dispose();

Q_SIGNALS:
    void changed();
    void composerRequested();
    // kind: "stop" (orange), "info", "success", "error"
    void snack(const QString &text, const QString &kind, int durationMs);
    void waveEnded(const ShuttleWaveSummary &summary);
    void exitConfirmationNeeded();
    void closeRequested(bool result);

private:
    void setState(ShuttleRunState state);
    void stopTimers();
    bool audioStale() const;
    bool playRecordingFile(const QString &name);
    void onRecordingFailed(const QString &detail);
    void endWaveIfAllStopped();

    qint64 m_classroomId;
    LiveTestsServices m_services;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    platform::AudioPlayer *m_audio;
    ShuttleBeepHelper *m_beeps;
    Feedback *m_feedback;
    std::unique_ptr<Feedback> m_ownFeedback;
    std::function<qint64()> m_clock;
    QTimer *m_tickTimer = nullptr;
    QTimer *m_pollTimer = nullptr;
    QTimer *m_bannerTimer = nullptr;
    std::optional<qint64> m_lastAudioUpdate;
    std::optional<qint64> m_lastPolledMs;
    bool m_playingFallback = false;
    bool m_recordingStarted = false;
    bool m_ending = false;
    bool m_disposed = false;
    QList<QFuture<void>> m_pendingSaves;
    QSet<qint64> m_notSaved; // this wave's students whose last save failed
    ShuttleRunState m_state;
};

} // namespace zoz::livetests

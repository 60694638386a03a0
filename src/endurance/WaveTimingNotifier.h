#pragma once

#include "domain/endurance/CourseDureeConfig.h"
#include "domain/endurance/WaveClock.h"
#include "domain/endurance/WaveRunner.h"
#include "endurance/WaveTiming.h"

#include <QFuture>
#include <QObject>
#include <QSet>

#include <optional>

class QTimer;

namespace zoz::endurance {

// A run of this wave shorter than the complete run stored for the student: kept back until the
// teacher says whether it replaces it.
struct HeldRun
{
    qint64 studentId = 0;
    QString name;
    int storedLaps = 0;
    int laps = 0;

    bool operator==(const HeldRun &) const = default;
};

// "La course complète enregistrée de …": the question asked about held runs.
QString heldRunsQuestion(const QList<HeldRun> &held);

struct WaveTimingState
{
    bool isLoading = true;
    std::optional<QString> loadError;
    std::optional<CourseDureeConfig> config;
    QList<data::StudentRecord> students;
    QSet<qint64> selected;
    qint64 waveNumber = 1;
    bool running = false;
    bool started = false;
    double elapsedSec = 0;
    QList<WaveRunner> runners;
    bool isSaving = false; // a save from the end dialog
    std::optional<QString> saveError;
    QList<HeldRun> heldRuns; // by student, waiting for the teacher's answer
};

// The state of a live wave: the composer's selection, the clock, the runners' taps and the saves.
// Every save is one task of the database worker, which runs them in the order they were issued:
// a runner's automatic save and the wave save never overlap, and the later one wins.
class WaveTimingNotifier : public QObject
{
    Q_OBJECT
public:
    WaveTimingNotifier(WaveTimingRequest request, WaveTimingServices services = {},
                       QObject *parent = nullptr);
    ~WaveTimingNotifier() override;

    const WaveTimingState &state() const { return m_state; }
    const WaveTimingRequest &request() const { return m_request; }

    // Configuration and students; every student not exempted is selected.
    QFuture<void> load();

    void setSelected(qint64 studentId, bool on);
    void selectAll();
    void selectNone();
    // The runners of the selection in the students' order, the clock back at zero.
    void validateWave();

    void startWave();
    void pauseWave();
    void resumeWave();
    // The 50 ms redraw: the elapsed time read again from the clock.
    void tick();
    // Stops the clock for good (the screen is leaving).
    void stopClock();

    void recordLap(qint64 studentId);
    void recordStop(qint64 studentId);
    void abandonRunner(qint64 studentId);

    // Saves one runner's run and athletics mark; false when the write failed.
    QFuture<bool> autoSaveRunner(qint64 studentId);
    // Saves every runner of the wave. Not silent: the save of the end dialog, shown as loading.
    // A run shorter than a complete stored one is held (heldRuns), not written.
    QFuture<bool> saveWave(bool silent = false);
    // The teacher's answer about the held runs: written over the stored ones, or dropped.
    QFuture<bool> resolveHeldRuns(bool replace);

    struct PhotoOutcome
    {
        bool stored = false;
        QString message;
    };
    QFuture<PhotoOutcome> setRunnerPhoto(qint64 studentId, const QString &pickedPath);

Q_SIGNALS:
    void changed();
    // The last runner on the track finished or abandoned while the clock ran: the clock is
    // paused and the silent save is on its way.
    void waveEnded();

private:
    void setState(WaveTimingState state);
    int indexOf(qint64 studentId) const;
    void afterRunnerDone(WaveTimingState &next, int index, bool wasRunning);
    QFuture<bool> writeRuns(const QList<WaveRunner> &runners, const QSet<qint64> &confirmed = {});
    void startTicker();
    void stopTicker();

    WaveTimingRequest m_request;
    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    WaveClock m_clock;
    QTimer *m_ticker = nullptr;
    WaveTimingState m_state;
};

} // namespace zoz::endurance

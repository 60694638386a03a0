/*
 * Runs a shuttle test wave by wave: load the class, launch a selection, run the clock, stop
 * runners, store their stages and report a summary. The wave's clock is m_state.elapsed, in
 * seconds; the recording's position drives it while it is fresh, and the tick timer carries it on
 * otherwise. Both go through onElapsed(), which raises beeps and stage banners. Methods edit a
 * copy of m_state and hand it to setState(), which announces it. Database work runs on the hub's
 * worker and its results come back on this object's context. A wave ends once, in
 * saveAllResults(), and startNextWave() must run before another can end.
 */
#include "live_tests/ShuttleRunController.h"

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/PhysicalTestRepository.h"
#include "data/sql/Database.h"
#include "domain/live_tests/LiveTestLevels.h"
#include "domain/live_tests/ShuttleTimetable.h"
#include "domain/live_tests/WaveComposerRules.h"
#include "live_tests/Feedback.h"
#include "live_tests/LiveTestsQueries.h"
#include "live_tests/ShuttleBeepHelper.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/ScreenAwake.h"
#include "platform/async/Async.h"
#include "platform/audio/AudioPlayer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <stdexcept>

namespace zoz::livetests {

namespace {

const QString kRecording = QStringLiteral("luc_leger.mp3");
const QString kRecordingFallback = QStringLiteral("test-luc-leger-navette-vma.mp3");

std::function<qint64()> monotonicClock()
{
    // Shared, so that copies of the returned function count from the same start. Only differences
    // between two readings are used, in audioStale().
    auto timer = std::make_shared<QElapsedTimer>();
    timer->start();
    return [timer] { return timer->elapsed(); };
}

} // namespace

ShuttlePhase shuttlePhase(const ShuttleRunState &s)
{
    // The order of the tests decides: a finished wave is reported as finished whatever else is
    // set, and a wave with runners that was never launched is still noWave. Once launched and not
    // running, elapsed 0 means ready and 12.5 means paused.
    if (s.isLoading)
        return ShuttlePhase::loading;
    if (s.waveFinished)
        return ShuttlePhase::finished;
    if (s.isRunning)
        return ShuttlePhase::running;
    if (s.runners.isEmpty() || !s.launched)
        return ShuttlePhase::noWave;
    return s.elapsed > 0 ? ShuttlePhase::paused : ShuttlePhase::ready;
}

ShuttleRunController::ShuttleRunController(qint64 classroomId, LiveTestsServices services, QObject *parent)
    : LiveWaveController(classroomId, std::move(services), parent)
    , m_audio(m_services.audio ? m_services.audio : &platform::AudioPlayer::instance())
    , m_beeps(m_services.beeps ? m_services.beeps : &ShuttleBeepHelper::instance())
    , m_clock(m_services.clock ? m_services.clock : monotonicClock())
{
    // Held until dispose() lets the screen sleep again.
    platform::keepScreenAwake();
    connect(m_audio, &platform::AudioPlayer::recordingPosition, this, &ShuttleRunController::onAudioPosition);
    connect(m_audio, &platform::AudioPlayer::recordingFinished, this,
            &ShuttleRunController::onRecordingComplete);
    connect(m_audio, &platform::AudioPlayer::recordingFailed, this, &ShuttleRunController::onRecordingFailed);
    m_state.audioReady = true;
    // Built ahead of time, so that the first beep does not wait for it.
    m_beeps->init();
    // With manual timers none of the three is created, and tick(), pollAudio() and
    // hideStageBanner() have to be called from outside. They exist together or not at all, which
    // is why testing m_tickTimer is enough elsewhere.
    if (!m_services.manualTimers) {
        m_tickTimer = new QTimer(this);
        m_tickTimer->setInterval(kTickMs);
        connect(m_tickTimer, &QTimer::timeout, this, &ShuttleRunController::tick);
        m_pollTimer = new QTimer(this);
        m_pollTimer->setInterval(kPollMs);
        connect(m_pollTimer, &QTimer::timeout, this, &ShuttleRunController::pollAudio);
        m_bannerTimer = new QTimer(this);
        m_bannerTimer->setSingleShot(true);
        m_bannerTimer->setInterval(kBannerMs);
        connect(m_bannerTimer, &QTimer::timeout, this, &ShuttleRunController::hideStageBanner);
    }
}

ShuttleRunController::~ShuttleRunController()
{
    dispose();
}

void ShuttleRunController::setState(ShuttleRunState state)
{
    // Listeners may run inside this emit and change the state again. A copy taken before such a
    // call is out of date after it, so take a new one or the older values are written back.
    m_state = std::move(state);
    Q_EMIT changed();
}

QFuture<void> ShuttleRunController::loadResults()
{
    ShuttleRunState loading = m_state;
    loading.isLoading = true;
    loading.loadError.reset();
    setState(std::move(loading));
    struct Loaded
    {
        QList<data::StudentRecord> students;
        QSet<qint64> tested;
        QString error;
    };
    const qint64 classroomId = m_classroomId;
    // The task captures the id by value and never touches this object, which lives on another
    // thread.
    QFuture<Loaded> work = m_hub->run([classroomId](data::RepositoryHub &hub) {
        Loaded out;
        try {
            data::Database &db = *hub.databaseHelper().database();
            out.students = classStudents(db, classroomId);
            out.tested = studentsWithResult(db, out.students, kShuttleTestCode);
        } catch (const std::exception &e) {
            out.error = platform::errorText(e);
        }
        return out;
    });
    return platform::onContext(work, this).then([this](const Loaded &loaded) {
        ShuttleRunState next = m_state;
        next.isLoading = false;
        // The board is emptied whether or not the load succeeded; the students listed before are
        // replaced only on success.
        next.runners.clear();
        if (loaded.error.isEmpty()) {
            next.students = loaded.students;
            next.testedStudentIds = loaded.tested;
        } else {
            platform::Log::line(QStringLiteral("Error loading shuttle results: ") + loaded.error);
            next.loadError = QStringLiteral("Impossible de charger les élèves de la classe.");
        }
        setState(std::move(next));
        if (loaded.error.isEmpty())
            Q_EMIT composerRequested();
    });
}

QFuture<void> ShuttleRunController::launchWave(const QSet<qint64> &selection)
{
    const QList<data::StudentRecord> picked = selectionInNumberOrder(m_state.students, selection);
    QFuture<QHash<qint64, QString>> work =
        readPhotos(picked, QStringLiteral("Erreur lecture photos navette: "));
    return platform::onContext(work, this).then([this, picked](const QHash<qint64, QString> &photos) {
        // Copied when the photos arrive, not when they were asked for, so that changes made in
        // between are kept.
        ShuttleRunState next = m_state;
        next.runners = runnersWithPhotos<ShuttleRunner>(picked, photos);
        next.elapsed = 0;
        next.waveFinished = false;
        next.isRunning = false;
        // Launched but not running: the wave is ready, and the clock waits for toggleRun().
        next.launched = true;
        next.audioNotice.reset();
        // Forgets the previous wave's recording, so that startAudio() plays from the beginning
        // instead of trying to resume.
        m_recordingStarted = false;
        m_playingFallback = false;
        m_lastAudioUpdate.reset();
        m_lastPolledMs.reset();
        m_notSaved.clear();
        setState(std::move(next));
    });
}

void ShuttleRunController::toggleRun()
{
    m_beeps->warmUp();
    if (!m_state.isRunning) {
        // Set before the start, so that a muted wave does not let out the first instant of the
        // recording.
        m_audio->setRecordingVolume(m_state.isMuted ? 0.0 : 1.0);
        startWave();
    } else {
        pauseWave();
    }
}

void ShuttleRunController::startWave()
{
    if (m_state.isRunning || m_state.waveFinished)
        return;
    // With no wave on the board, the start button leads to choosing one.
    if (m_state.runners.isEmpty() || !m_state.launched) {
        Q_EMIT composerRequested();
        return;
    }
    m_feedback->haptic(Haptic::medium);
    m_feedback->click();
    m_beeps->warmUp();
    ShuttleRunState next = m_state;
    // Worked out again from the clock at each start, so that a resumed wave goes on with the beep
    // due at its elapsed time.
    next.nextBeepIndex = shuttleNextBeepIndex(next.elapsed);
    next.isRunning = true;
    setState(std::move(next));
    if (m_tickTimer) {
        m_tickTimer->start();
        m_pollTimer->start();
    }
    startAudio();
}

bool ShuttleRunController::playRecordingFile(const QString &name)
{
    const QString folder = m_services.audioFolder.isEmpty()
                               ? QCoreApplication::applicationDirPath() + QStringLiteral("/assets/audio")
                               : m_services.audioFolder;
    return m_audio->playRecording(QUrl::fromLocalFile(folder + QLatin1Char('/') + name));
}

void ShuttleRunController::startAudio()
{
    if (!m_state.audioReady)
        return;
    // Resuming follows the player: a recording it holds paused goes on where it stopped. A wave
    // that already ran without one goes on by the clock alone rather than restart it at 0.
    if (m_recordingStarted) {
        if (m_audio->isRecordingPaused())
            m_audio->resumeRecording();
        return;
    }
    if (m_state.elapsed > 0)
        return;
    // Set before the player is called: onRecordingFailed() ignores failures while this is false,
    // and one may be reported during the call itself.
    m_recordingStarted = true;
    m_playingFallback = false;
    if (playRecordingFile(kRecording))
        return;
    m_playingFallback = true;
    if (!playRecordingFile(kRecordingFallback)) {
        platform::Log::line(QStringLiteral("Audio autoplay restreint sur Web: aucun enregistrement lisible"));
        // Without a recording audioStale() stays true, so the ticks alone move the clock.
        m_recordingStarted = false;
    }
}

void ShuttleRunController::onRecordingFailed(const QString &detail)
{
    // A failure reported for a recording already given up changes nothing.
    if (!m_recordingStarted)
        return;
    // The fallback plays from its start: only a wave that has not moved yet may take it. Later, the
    // wave goes on by the clock alone and the banner says so.
    if (!m_playingFallback && shuttleMs(m_state.elapsed) < kStaleMs) {
        m_playingFallback = true;
        // The fallback starts over, and a position equal to the last one of the failed file would
        // otherwise be dropped as a repeat.
        m_lastPolledMs.reset();
        if (playRecordingFile(kRecordingFallback))
            return;
    }
    platform::Log::line(QStringLiteral("Audio autoplay restreint sur Web: ") + detail);
    m_audio->stopRecording();
    m_recordingStarted = false;
    // A wave still at 0 has lost nothing, so it gets no notice.
    if (shuttleMs(m_state.elapsed) > 0) {
        ShuttleRunState next = m_state;
        next.audioNotice = kAudioLostNotice;
        setState(std::move(next));
    }
}

void ShuttleRunController::stopTimers()
{
    if (m_tickTimer) {
        m_tickTimer->stop();
        m_pollTimer->stop();
        // The banner can no longer hide itself after this, so pauseWave(), saveAllResults() and
        // confirmExit() clear bannerStage themselves.
        m_bannerTimer->stop();
    }
}

void ShuttleRunController::pauseWave()
{
    stopTimers();
    // m_recordingStarted stays true, which is how startAudio() knows to resume rather than play
    // anew.
    if (m_recordingStarted)
        m_audio->pauseRecording();
    ShuttleRunState next = m_state;
    next.bannerStage.reset();
    next.isRunning = false;
    setState(std::move(next));
    m_feedback->haptic(Haptic::light);
}

void ShuttleRunController::onAudioPosition(qint64 ms)
{
    // Reached both from the player's signal and from pollAudio(), so late or doubled positions are
    // to be expected.
    if (!m_state.isRunning || m_disposed || !m_recordingStarted)
        return;
    if (m_lastPolledMs && *m_lastPolledMs == ms)
        return; // the same position again is no news of the recording
    m_lastPolledMs = ms;
    const double t = double(ms) / 1000.0;
    // The wave's clock never goes back: a recording well behind it is no news, and the ticks carry
    // the clock on meanwhile.
    if (shuttleMs(m_state.elapsed) - ms > kStaleMs)
        return;
    // Counts as news even when the position is slightly behind the clock: the ticks then hold
    // still and the clock waits for the recording to catch up.
    m_lastAudioUpdate = m_clock();
    if (t > m_state.elapsed)
        onElapsed(t);
}

void ShuttleRunController::pollAudio()
{
    if (m_state.isRunning && m_recordingStarted)
        onAudioPosition(m_audio->recordingPositionMs());
}

bool ShuttleRunController::audioStale() const
{
    // A recording that has not started or has not yet given a position counts as stale, so the
    // clock moves from the first tick.
    return !m_state.audioReady || !m_recordingStarted || !m_lastAudioUpdate ||
           m_clock() - *m_lastAudioUpdate > kStaleMs;
}

void ShuttleRunController::tick()
{
    if (m_disposed || !m_state.isRunning)
        return;
    // Adds a fixed quarter of a second, 12.0 to 12.25, not the time really passed, so this step
    // and kTickMs have to be changed together.
    if (audioStale())
        onElapsed(m_state.elapsed + 0.25);
    endWaveIfAllStopped();
}

void ShuttleRunController::endWaveIfAllStopped()
{
    // The empty list needs its own test, since std::all_of is true for it and would end a wave
    // without runners.
    if (!m_state.isRunning || m_state.runners.isEmpty())
        return;
    const bool allStopped = std::all_of(m_state.runners.begin(), m_state.runners.end(),
                                        [](const ShuttleRunner &r) { return r.stopped; });
    if (allStopped)
        saveAllResults();
}

void ShuttleRunController::onElapsed(double t)
{
    const double old = m_state.elapsed;
    const int before = shuttleCompletedStages(old);
    ShuttleRunState next = m_state;
    next.elapsed = t;
    const qint64 oldMs = shuttleMs(old);
    const qint64 ms = shuttleMs(t);
    // True for the one call that crosses the end of the countdown: the old time is below it and
    // the new one on or past it.
    if (oldMs < kShuttleCountdownMs && ms >= kShuttleCountdownMs) {
        m_feedback->haptic(Haptic::heavy);
        m_feedback->alert();
        if (!next.isMuted)
            m_beeps->playSingleBeep();
    }
    const auto beeps = shuttleBeepTimesMs();
    // One beep at most per call: if t jumps past two due times, the second sounds on the next
    // call. The count is tested first so that the index stays inside the table.
    if (next.nextBeepIndex < kShuttleBeepCount && ms >= beeps[next.nextBeepIndex]) {
        if (!next.isMuted)
            m_beeps->playSingleBeep();
        // Moves on when muted too, or unmuting would let out the beeps missed meanwhile.
        ++next.nextBeepIndex;
        m_feedback->haptic(Haptic::medium);
    }
    const int after = shuttleCompletedStages(t);
    // Has to come before showStageBanner(), which copies m_state and would otherwise write the old
    // elapsed time back.
    setState(std::move(next));
    // Going from 3 completed stages to 4 shows banner 4; a jump from 3 to 5 shows only 5.
    if (after > before) {
        m_feedback->haptic(Haptic::heavy);
        m_feedback->alert();
        // Played after the single beep and on the same output, so it replaces that one when a beep
        // falls at the end of a stage.
        if (!m_state.isMuted)
            m_beeps->playDoubleBeep();
        showStageBanner(after);
    }
}

void ShuttleRunController::showStageBanner(int stage)
{
    if (m_state.bannerStage == stage)
        return;
    ShuttleRunState next = m_state;
    next.bannerStage = stage;
    setState(std::move(next));
    // Restarts a timer already running, so a new banner gets its full time.
    if (m_bannerTimer)
        m_bannerTimer->start();
}

void ShuttleRunController::hideStageBanner()
{
    if (!m_state.bannerStage)
        return;
    ShuttleRunState next = m_state;
    next.bannerStage.reset();
    setState(std::move(next));
}

void ShuttleRunController::onRecordingComplete()
{
    // The end of the recording ends the wave even with runners still on the board; they receive
    // the stage reached.
    if (!m_disposed && m_state.isRunning && m_recordingStarted)
        saveAllResults();
}

void ShuttleRunController::stopRunner(int index)
{
    if (index < 0 || index >= m_state.runners.size())
        return;
    if (!m_state.isRunning) {
        Q_EMIT snack(QStringLiteral("Démarrez le chrono avant d’arrêter un élève."), QStringLiteral("info"),
                     1000);
        return;
    }
    // A second stop must not overwrite the stage of the first with a later one.
    if (m_state.runners[index].stopped)
        return;
    m_feedback->haptic(Haptic::heavy);
    m_feedback->click();
    // Both are read before the state changes, so the stored stage and the text shown belong to the
    // same instant.
    const int stage = shuttleCompletedStages(m_state.elapsed);
    const QString label = shuttleStageLabel(m_state.elapsed);
    ShuttleRunState next = m_state;
    ShuttleRunner &runner = next.runners[index];
    runner.stopped = true;
    runner.stage = double(stage);
    const QString text = QStringLiteral("🛑 #") + runner.student.numero.value_or(QString()) +
                         QLatin1Char(' ') + runner.student.name + QStringLiteral(" : ") + label +
                         QStringLiteral(" (Score enregistré : Palier ") + QString::number(stage) +
                         QLatin1Char(')');
    // saveRunnerResult() reads the stage from m_state, so the new state has to be in place before
    // it is called.
    setState(std::move(next));
    // Kept so that saveAllResults() can wait for this save before it counts the failures.
    m_pendingSaves.append(saveRunnerResult(index));
    Q_EMIT snack(text, QStringLiteral("stop"), 3000);
    endWaveIfAllStopped();
}

QFuture<void> ShuttleRunController::saveRunnerResult(int index)
{
    if (index < 0 || index >= m_state.runners.size() || !m_state.runners[index].stage ||
        !m_state.runners[index].student.id)
        return platform::readyFuture();
    const qint64 id = *m_state.runners[index].student.id;
    const double stage = *m_state.runners[index].stage;
    // Taken at the moment of the stop, not on the worker, so a save delayed past midnight keeps
    // the day of the run.
    const QDate day = platform::Clock::today();
    QFuture<QString> work = m_hub->run([id, stage, day](data::RepositoryHub &hub) {
        try {
            hub.physicalTestRepository()->saveTestResultOn(day, shuttleLevelForStages(stage), 1, id,
                                                           kShuttleTestCode, stage);
            return QString();
        } catch (const std::exception &e) {
            const QString detail = platform::errorText(e);
            // An empty string means success to the continuation below, so an error without text is
            // given one.
            return detail.isEmpty() ? QStringLiteral("erreur inconnue") : detail;
        }
    });
    return platform::onContext(work, this).then([this, id](const QString &error) {
        if (!error.isEmpty()) {
            platform::Log::line(QStringLiteral("Erreur sauvegarde score navette: ") + error);
            m_notSaved.insert(id);
            return;
        }
        // Clears an earlier failure when the runner was reinstated and stopped again.
        m_notSaved.remove(id);
        ShuttleRunState next = m_state;
        next.testedStudentIds.insert(id);
        setState(std::move(next));
        m_mutations->notifyLocalMutation();
    });
}

void ShuttleRunController::reinstateRunner(int index)
{
    if (index < 0 || index >= m_state.runners.size() || !m_state.runners[index].stopped ||
        m_state.waveFinished)
        return;
    ShuttleRunState next = m_state;
    // Only the board changes: a score already stored stays there, and the next stop saves a new
    // one for the same student.
    next.runners[index].stopped = false;
    next.runners[index].stage.reset();
    setState(std::move(next));
}

void ShuttleRunController::moveRunner(int from, int to)
{
    if (from == to || from < 0 || from >= m_state.runners.size() || to < 0 || to >= m_state.runners.size())
        return;
    ShuttleRunState next = m_state;
    // Shifts the runners in between and does not swap: A B C D with from 0 and to 2 becomes B C A
    // D.
    next.runners.move(from, to);
    setState(std::move(next));
    m_feedback->haptic(Haptic::selection);
}

QFuture<void> ShuttleRunController::saveAllResults()
{
    // m_ending stays set until startNextWave(), so a wave is saved once even if the last stop, a
    // tick and the end of the recording all ask for it.
    if (m_ending || m_state.waveFinished || !m_state.launched)
        return platform::readyFuture();
    m_ending = true;
    stopTimers();
    if (m_recordingStarted)
        m_audio->stopRecording();
    ShuttleRunState next = m_state;
    next.bannerStage.reset();
    next.isRunning = false;
    next.waveFinished = true;
    // Given to the runners still going. With 6 stages completed, a runner stopped earlier at 4
    // keeps 4 and the others get 6.
    const double stage = shuttleCompletedStages(next.elapsed);
    // Ended before the countdown was over, the runners still on the board ran nothing: they keep
    // what was stored.
    const bool ran = shuttleMs(next.elapsed) >= kShuttleCountdownMs;
    QList<qint64> remaining;
    for (ShuttleRunner &runner : next.runners) {
        // A runner without an id has no record to save to and is left as he is.
        if (runner.stopped || !runner.student.id)
            continue;
        runner.stopped = true;
        // Marked stopped but given no stage, and kept out of the list to save.
        if (!ran)
            continue;
        runner.stage = stage;
        remaining.append(*runner.student.id);
    }
    setState(std::move(next));

    // The worker runs tasks in the order they were issued: the stops' saves land before this one.
    const QDate day = platform::Clock::today();
    const qint64 classroomId = m_classroomId;
    QFuture<QString> wave = m_hub->run([remaining, stage, day, classroomId](data::RepositoryHub &hub) {
        try {
            // The scores and the class's list of tests are written in one transaction.
            hub.databaseHelper().database()->transaction([&](data::Database &) {
                const auto repo = hub.physicalTestRepository();
                for (qint64 id : remaining)
                    repo->saveTestResultOn(day, shuttleLevelForStages(stage), 1, id, kShuttleTestCode, stage);
                QStringList codes = repo->getClassPhysicalConfig(classroomId).value_or(QStringList());
                // Adds the shuttle test to the class's selected tests only if it is missing, and
                // leaves the codes already chosen and their order alone.
                if (!codes.contains(kShuttleTestCode)) {
                    codes.append(kShuttleTestCode);
                    // Raised so that a refused write is not taken for a success.
                    if (!repo->saveClassPhysicalConfig(classroomId, codes))
                        throw std::runtime_error("the class's selected tests were not written");
                }
            });
            return QString();
        } catch (const std::exception &e) {
            const QString detail = platform::errorText(e);
            return detail.isEmpty() ? QStringLiteral("erreur inconnue") : detail;
        }
    });
    // Shared by two continuations: the first stores the wave's error text and the last reads it.
    auto outcome = std::make_shared<QString>();
    QList<QFuture<void>> all = m_pendingSaves;
    m_pendingSaves.clear();
    // Continued on this object, never attached to the worker's future while the worker may finish it.
    all.append(platform::onContext(wave, this).then([outcome](const QString &error) { *outcome = error; }));
    // Waits for the stops' saves as well, because their continuations fill m_notSaved and the
    // tested students that the summary counts.
    return platform::onContext(QtFuture::whenAll(all.begin(), all.end()), this)
        .then([this, remaining, outcome](const QList<QFuture<void>> &) {
            ShuttleRunState done = m_state;
            if (!outcome->isEmpty()) {
                platform::Log::line(QStringLiteral("Erreur sauvegarde globale navette: ") + *outcome);
                // The wave is written as a whole, so a failure counts for each runner in it,
                // beside the stops that failed on their own.
                for (qint64 id : remaining)
                    m_notSaved.insert(id);
            } else {
                for (qint64 id : remaining)
                    done.testedStudentIds.insert(id);
                m_mutations->notifyLocalMutation();
            }
            setState(std::move(done));
            ShuttleWaveSummary summary;
            summary.waveNumber = m_state.waveNumber;
            summary.runnerCount = int(m_state.runners.size());
            for (const ShuttleRunner &r : m_state.runners) {
                if (r.student.id && m_notSaved.contains(*r.student.id))
                    ++summary.notSaved;
            }
            // Counted after the state is updated, so the runners just saved no longer appear as
            // untested.
            summary.untested = untestedCount(m_state.students, m_state.testedStudentIds);
            Q_EMIT waveEnded(summary);
        });
}

void ShuttleRunController::startNextWave()
{
    if (m_recordingStarted)
        m_audio->stopRecording();
    m_recordingStarted = false;
    m_lastAudioUpdate.reset();
    m_lastPolledMs.reset();
    // Without this saveAllResults() would return at once and the next wave could never be ended.
    m_ending = false;
    m_notSaved.clear();
    ShuttleRunState next = m_state;
    next.waveNumber += 1;
    next.elapsed = 0;
    next.waveFinished = false;
    next.isRunning = false;
    // The old runners stay in the list until launchWave() replaces them, but the phase is already
    // noWave.
    next.launched = false;
    setState(std::move(next));
    Q_EMIT composerRequested();
}

QFuture<void> ShuttleRunController::captureRunnerPhoto(int index, const QString &pickedPath)
{
    if (index < 0 || index >= m_state.runners.size() || !m_state.runners[index].student.id)
        return platform::readyFuture();
    // The id is kept, not the index, since the board can be reordered while the photo is being
    // stored.
    const qint64 id = *m_state.runners[index].student.id;
    return storePhoto(
        id, pickedPath, QStringLiteral("Erreur capture photo navette: "), [this, id](const QString &path) {
            ShuttleRunState next = m_state;
            const QString name = setRunnerPhoto(next, id, path);
            setState(std::move(next));
            Q_EMIT snack(QStringLiteral("✅ Photo enregistrée pour ") + name, QStringLiteral("success"), 2000);
        });
}

void ShuttleRunController::toggleAudio()
{
    ShuttleRunState next = m_state;
    next.isMuted = !next.isMuted;
    setState(std::move(next));
    // The recording is silenced, not paused, so its position goes on driving the clock. The beeps
    // check isMuted themselves when they are due.
    m_audio->setRecordingVolume(m_state.isMuted ? 0.0 : 1.0);
}

bool ShuttleRunController::waveUnderway() const
{
    // True for a paused wave as well, and for a finished one until startNextWave() sets the clock
    // back to 0.
    return m_state.isRunning || m_state.elapsed != 0;
}

void ShuttleRunController::confirmExit(bool leave)
{
    if (!leave)
        return;
    // Leaving does not save the wave: scores of runners already stopped were sent to storage at
    // their stop, and the others get none.
    stopTimers();
    if (m_recordingStarted)
        m_audio->stopRecording();
    m_recordingStarted = false;
    ShuttleRunState next = m_state;
    next.isRunning = false;
    next.bannerStage.reset();
    setState(std::move(next));
    Q_EMIT closeRequested(false);
}

void ShuttleRunController::dispose()
{
    if (m_disposed)
        return;
    // Set first, so that a position, a tick or an end of recording arriving from here on is
    // ignored.
    m_disposed = true;
    platform::setScreenAwake(false);
    stopTimers();
    // Disconnected before the release below, so that whatever the player reports while letting go
    // does not come back here.
    disconnect(m_audio, nullptr, this, nullptr);
    m_audio->releaseRecording();
    m_beeps->dispose();
}

} // namespace zoz::livetests

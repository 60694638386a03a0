/*
 * Holds the state of a live wave and leads it from loading the class to storing the runs. The
 * usual order is load(), the selection, validateWave() to make the runners, startWave(), then
 * laps, stops and abandons until every runner is done. Each step copies m_state, edits the copy
 * and gives it to setState(), which tells the listeners. Runs are written by writeRuns() on the
 * hub's worker, as each runner ends and again for the whole wave. A run that would shorten a
 * complete stored one is held back until resolveHeldRuns() brings the answer.
 */
#include "endurance/WaveTimingNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/repositories/CycleRepository.h"
#include "data/repositories/StudentRepository.h"
#include "data/sql/Database.h"
#include "domain/endurance/WaveRules.h"
#include "endurance/EnduranceQueries.h"
#include "endurance/RunMark.h"
#include "endurance/RunnerPhoto.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QTimer>

namespace zoz::endurance {

namespace {

// Used when the services bring no port, so m_mutations is never null and can be called without a
// check.
app::NoLocalMutation g_noMutation;

const QString kWaveSaveFailed = QStringLiteral("❌ Erreur sauvegarde vague");
// Twenty ticks a second. This paces the display only: a lap tapped in a running wave reads the
// clock itself.
constexpr int kTickMs = 50;

// What the worker hands back in one piece, so that m_state is touched only in the continuation.
struct Loaded
{
    CourseDureeConfig config;
    QList<data::StudentRecord> students;
};

} // namespace

WaveTimingNotifier::WaveTimingNotifier(WaveTimingRequest request, WaveTimingServices services,
                                       QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_mutations(services.mutations ? services.mutations : &g_noMutation)
    , m_hub(services.hub ? services.hub : &data::RepositoryHub::instance())
    , m_clock(std::move(services.clock))
{}

WaveTimingNotifier::~WaveTimingNotifier() = default;

// The new state is in place before the signal, so a directly connected listener already reads it.
// The signal goes out on each call, even when nothing differs.
void WaveTimingNotifier::setState(WaveTimingState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// An index holds only for the present list of runners. After an asynchronous step it must be
// looked up again, since validateWave() may have rebuilt the list.
int WaveTimingNotifier::indexOf(qint64 studentId) const
{
    for (int i = 0; i < m_state.runners.size(); ++i) {
        if (m_state.runners[i].studentId() == studentId)
            return i;
    }
    return -1;
}

// A failed load keeps the configuration, students and selection held before, since result() throws
// before any of them is replaced.
QFuture<void> WaveTimingNotifier::load()
{
    WaveTimingState loading = m_state;
    loading.isLoading = true;
    loading.loadError.reset();
    setState(std::move(loading));
    // The worker gets its own copy and never reads this object, which belongs to another thread.
    const WaveTimingRequest request = m_request;
    QFuture<Loaded> work = m_hub->run([request](data::RepositoryHub &hub) {
        Loaded out;
        const QString level = request.schoolLevel.trimmed();
        // A level that is empty or only spaces is passed as no level at all.
        out.config = hub.courseDureeRepository()->getCourseDureeConfig(
            request.cycleId, level.isEmpty() ? std::nullopt : std::optional<QString>(level));
        if (!request.students.isEmpty()) {
            out.students = request.students;
            return out;
        }
        // The request's class comes first. When it is below 1, the class of the cycle is used, if
        // the cycle exists and has one above 0.
        qint64 classId = request.classroomId;
        if (classId < 1 && request.cycleId > 0) {
            const std::optional<data::Cycle> cycle = hub.cycleRepository()->getCycleById(request.cycleId);
            if (cycle && cycle->classroomId.value_or(0) > 0)
                classId = *cycle->classroomId;
        }
        out.students = hub.studentRepository()->getStudentsByClassroom(classId);
        // The second search runs only when the first finds nobody, so a class found the usual way
        // costs one query.
        if (out.students.isEmpty())
            out.students = studentsOfClassAnyForm(*hub.databaseHelper().database(), classId);
        return out;
    });
    return platform::onContext(work, this).then([this](QFuture<Loaded> done) {
        // Starts from the state as it is now, not from the copy made before the work, so that what
        // changed while loading is not undone. Only the fields set below are replaced.
        WaveTimingState next = m_state;
        next.isLoading = false;
        try {
            Loaded loaded = done.result();
            next.config = loaded.config;
            next.students = std::move(loaded.students);
            next.selected.clear();
            // Exempted students start unselected. A student without an id cannot be selected, as
            // the selection is a set of ids.
            for (const data::StudentRecord &s : next.students) {
                if (!s.isExempted && s.id)
                    next.selected.insert(*s.id);
            }
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Erreur chargement données live course: ") +
                                platform::errorText(e));
            next.loadError =
                QStringLiteral("Impossible de charger les élèves et la configuration de la course.");
        }
        setState(std::move(next));
    });
}

void WaveTimingNotifier::setSelected(qint64 studentId, bool on)
{
    WaveTimingState next = m_state;
    if (on)
        next.selected.insert(studentId);
    else
        next.selected.remove(studentId);
    setState(std::move(next));
}

// Takes exempted students too, unlike the first selection made by load(): it is an explicit choice
// of the teacher.
void WaveTimingNotifier::selectAll()
{
    WaveTimingState next = m_state;
    for (const data::StudentRecord &s : next.students) {
        if (s.id)
            next.selected.insert(*s.id);
    }
    setState(std::move(next));
}

void WaveTimingNotifier::selectNone()
{
    WaveTimingState next = m_state;
    next.selected.clear();
    setState(std::move(next));
}

// Makes one fresh runner per selected student, in the order of the student list. It can be called
// again before the start, and each call drops the runners made earlier.
void WaveTimingNotifier::validateWave()
{
    // The runners can be recomposed only before the start.
    if (m_state.started)
        return;
    WaveTimingState next = m_state;
    // Without a loaded configuration the runners are built from the cycle's defaults.
    const CourseDureeConfig config =
        next.config.value_or(CourseDureeConfig::defaultsForCycle(m_request.cycleId));
    next.runners.clear();
    for (const data::StudentRecord &s : next.students) {
        if (s.id && next.selected.contains(*s.id))
            next.runners.append(waveRunnerFor(s, config));
    }
    // The timer, the clock and the shown time go back to zero together; otherwise the new wave
    // would open with an earlier time on display.
    stopTicker();
    m_clock.reset();
    next.elapsedSec = 0;
    next.running = false;
    next.started = false;
    next.heldRuns.clear(); // an earlier wave's unanswered runs keep what is stored
    setState(std::move(next));
}

// Any earlier timer is removed first, so there is never more than one ticking.
void WaveTimingNotifier::startTicker()
{
    stopTicker();
    m_ticker = new QTimer(this);
    m_ticker->setInterval(kTickMs);
    connect(m_ticker, &QTimer::timeout, this, &WaveTimingNotifier::tick);
    m_ticker->start();
}

void WaveTimingNotifier::stopTicker()
{
    if (!m_ticker)
        return;
    m_ticker->stop();
    delete m_ticker;
    // The null pointer marks the ticker as stopped, which makes a second call harmless.
    m_ticker = nullptr;
}

// Needs at least one runner. Once started is true, neither this method nor validateWave() passes
// its guard, so a pause cannot lead to a second start.
void WaveTimingNotifier::startWave()
{
    if (m_state.started || m_state.runners.isEmpty())
        return;
    m_clock.start();
    startTicker();
    WaveTimingState next = m_state;
    next.running = true;
    next.started = true;
    next.elapsedSec = m_clock.elapsedSeconds();
    setState(std::move(next));
}

void WaveTimingNotifier::pauseWave()
{
    if (!m_state.running)
        return;
    // The clock is stopped before it is read, so the time shown during the pause is the one it
    // holds.
    m_clock.stop();
    stopTicker();
    WaveTimingState next = m_state;
    next.running = false;
    next.elapsedSec = m_clock.elapsedSeconds();
    setState(std::move(next));
}

// Unlike validateWave(), it does not reset the clock.
void WaveTimingNotifier::resumeWave()
{
    if (!m_state.started || m_state.running)
        return;
    m_clock.start();
    startTicker();
    WaveTimingState next = m_state;
    next.running = true;
    setState(std::move(next));
}

void WaveTimingNotifier::tick()
{
    if (!m_state.running)
        return;
    const double elapsed = m_clock.elapsedSeconds();
    // An unchanged time is not published, which spares the listeners a useless redraw.
    if (elapsed == m_state.elapsedSec)
        return;
    WaveTimingState next = m_state;
    next.elapsedSec = elapsed;
    setState(std::move(next));
}

// Stops the ticker and the clock even when the state says the wave is not running. It saves
// nothing and emits no end of wave, unlike the end reached in afterRunnerDone().
void WaveTimingNotifier::stopClock()
{
    stopTicker();
    m_clock.stop();
    if (!m_state.running)
        return;
    WaveTimingState next = m_state;
    next.running = false;
    setState(std::move(next));
}

// Takes over the caller's edited state: next is moved from here and must not be used afterwards.
// That is why the id and the end of the wave are read from it first.
void WaveTimingNotifier::afterRunnerDone(WaveTimingState &next, int index, bool wasRunning)
{
    const qint64 id = next.runners[index].studentId();
    // Only a running wave can end here. When the last runner abandons during a pause, that run is
    // saved but waveEnded() is not emitted.
    const bool ended = wasRunning && everyRunnerDone(next.runners);
    setState(std::move(next));
    // Must follow setState(), because autoSaveRunner() takes the runner from m_state and would
    // otherwise write the run as it was before.
    autoSaveRunner(id);
    if (!ended)
        return;
    // The clock stops before the whole wave is saved. The signal does not wait for the write, so a
    // listener may still see heldRuns or saveError change after it.
    pauseWave();
    saveWave(true);
    Q_EMIT waveEnded();
}

void WaveTimingNotifier::recordLap(qint64 studentId)
{
    const int index = indexOf(studentId);
    if (index < 0 || !m_state.config)
        return;
    // The tap is timed by the clock itself, not by the latest tick.
    const double t = m_state.running ? m_clock.elapsedSeconds() : m_state.elapsedSec;
    WaveTimingState next = m_state;
    const LapTap tap = endurance::recordLap(next.runners[index], t, next.running, *next.config);
    if (tap == LapTap::ignored)
        return;
    // The shown time moves to the tap's time, so the screen does not lag behind the lap just
    // recorded.
    next.elapsedSec = t;
    if (tap == LapTap::recorded) {
        setState(std::move(next));
        return;
    }
    // The tap was neither ignored nor a plain lap: it completed the runner's run, which is now
    // saved.
    afterRunnerDone(next, index, next.running);
}

void WaveTimingNotifier::recordStop(qint64 studentId)
{
    const int index = indexOf(studentId);
    if (index < 0 || !m_state.config || !m_state.running)
        return;
    WaveTimingState next = m_state;
    // The stop is shown in either case; the result only tells whether the run has to be saved
    // again.
    const bool again = endurance::recordStop(next.runners[index], next.running, *next.config);
    setState(std::move(next));
    if (again)
        autoSaveRunner(studentId);
}

// Allowed during a pause too, unlike recordStop(). A false answer from the rule leaves the state
// untouched.
void WaveTimingNotifier::abandonRunner(qint64 studentId)
{
    const int index = indexOf(studentId);
    if (index < 0 || !m_state.config)
        return;
    WaveTimingState next = m_state;
    if (!endurance::abandonRunner(next.runners[index], *next.config))
        return;
    afterRunnerDone(next, index, next.running);
}

namespace {

// A complete stored run is replaced by a shorter one (an abandon, a wave ended early) only once
// the teacher said so.
bool shortensCompleteRun(const CourseDureeEval &stored, const CourseDureeEval &next)
{
    // With 12 laps stored in a run that counts, 9 laps are held back, while 12 or more replace it.
    // A stored run that does not count never holds anything back.
    return stored.countsAsTime() && next.lapTimes.size() < stored.lapTimes.size();
}

struct WrittenRuns
{
    QList<HeldRun> held;
};

} // namespace

QString heldRunsQuestion(const QList<HeldRun> &held)
{
    QStringList lines;
    for (const HeldRun &h : held)
        lines << QStringLiteral("• ") + h.name + QStringLiteral(" : ") + QString::number(h.laps) +
                     QStringLiteral(" tour(s) dans cette vague, ") + QString::number(h.storedLaps) +
                     QStringLiteral(" tours dans la course complète enregistrée");
    return QStringLiteral("La course de cette vague est plus courte que la course complète déjà "
                          "enregistrée pour :\n") +
           lines.join(u'\n') + QStringLiteral("\n\nRemplacer la course enregistrée ? « Annuler » la garde.");
}

// Writes the runs in one transaction: if one of them throws, none of this call is kept. The
// confirmed ids are the runners whose complete run may be replaced by a shorter one.
QFuture<bool> WaveTimingNotifier::writeRuns(const QList<WaveRunner> &runners, const QSet<qint64> &confirmed)
{
    // The wave number and the time are taken once, before the work starts, so all runs of one call
    // carry the same ones whatever happens on screen meanwhile.
    const WaveTimingRequest request = m_request;
    const qint64 wave = m_state.waveNumber;
    const QDateTime now = platform::Clock::now();
    QFuture<WrittenRuns> work = m_hub->run([request, wave, now, runners,
                                            confirmed](data::RepositoryHub &hub) {
        WrittenRuns out;
        hub.databaseHelper().database()->transaction([&](data::Database &) {
            out.held.clear();
            for (const WaveRunner &runner : runners) {
                // Read inside the same transaction as the write, so the comparison below is made
                // with the row that would be replaced.
                const std::optional<CourseDureeEval> stored = hub.courseDureeRepository()->getCourseDureeEval(
                    request.cycleId, request.evalType, runner.studentId());
                // A runner who ran no lap in this wave keeps what is stored; an abandon without a
                // lap is written only where nothing is.
                if (!waveRunnerRan(runner) && (!runner.abandoned || stored))
                    continue;
                const CourseDureeEval run = waveResult(runner, request.cycleId, request.evalType, wave, now);
                // A held runner keeps both the stored run and its mark; only the two lap counts go
                // back, for the question.
                if (stored && shortensCompleteRun(*stored, run) && !confirmed.contains(runner.studentId())) {
                    out.held.append({runner.studentId(), runner.student.name, int(stored->lapTimes.size()),
                                     int(run.lapTimes.size())});
                    continue;
                }
                hub.courseDureeRepository()->saveCourseDureeEval(run);
                // Comes after the save because the mark is computed from the stored run.
                writeRunMark(hub, run.cycleId, run.evalType, runner.student, request.schoolLevel);
            }
        });
        return out;
    });
    return platform::onContext(work, this).then([this, runners](QFuture<WrittenRuns> done) {
        bool ok = false;
        WrittenRuns written;
        try {
            written = done.result();
            ok = true;
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Erreur sauvegarde vague: ") + platform::errorText(e));
        }
        // Taken afresh, since laps may have been tapped while the worker was writing; an older
        // copy would erase them.
        WaveTimingState next = m_state;
        if (ok) {
            next.saveError.reset();
            // The runners of this write are held now or no longer.
            for (const WaveRunner &runner : runners)
                next.heldRuns.removeIf([&](const HeldRun &h) { return h.studentId == runner.studentId(); });
            next.heldRuns += written.held;
        } else {
            next.saveError = kWaveSaveFailed;
        }
        setState(std::move(next));
        // Told only after the transaction has gone through, never for a failed write.
        if (ok)
            m_mutations->notifyLocalMutation();
        return ok;
    });
}

// Applies one answer to all held runs. A refusal writes nothing and still gives true, since
// keeping the stored runs is a valid outcome.
QFuture<bool> WaveTimingNotifier::resolveHeldRuns(bool replace)
{
    // The ids are collected first because the list is emptied just below.
    QSet<qint64> ids;
    for (const HeldRun &h : std::as_const(m_state.heldRuns))
        ids.insert(h.studentId);
    WaveTimingState next = m_state;
    next.heldRuns.clear();
    setState(std::move(next));
    if (!replace || ids.isEmpty())
        return platform::readyFuture(true);
    QList<WaveRunner> runners;
    for (const WaveRunner &runner : std::as_const(m_state.runners)) {
        if (ids.contains(runner.studentId()))
            runners.append(runner);
    }
    // Passing the ids as confirmed lets these runs past the check that held them.
    return writeRuns(runners, ids);
}

QFuture<bool> WaveTimingNotifier::autoSaveRunner(qint64 studentId)
{
    const int index = indexOf(studentId);
    if (index < 0)
        return platform::readyFuture(false);
    return writeRuns({m_state.runners[index]});
}

// A silent save leaves isSaving alone, so the screen shows no sign of it; a failure still sets
// saveError.
QFuture<bool> WaveTimingNotifier::saveWave(bool silent)
{
    if (m_request.cycleId <= 0) {
        WaveTimingState next = m_state;
        next.saveError = kWaveSaveFailed;
        setState(std::move(next));
        return platform::readyFuture(false);
    }
    WaveTimingState next = m_state;
    if (next.config) {
        for (WaveRunner &runner : next.runners) {
            // Fills in the analysis only where it is missing and there are laps to analyse. A
            // runner without a final time whose last passage was at 612 s is analysed over 612 s.
            if (!runner.analysis && !runner.lapTimes.isEmpty()) {
                const std::optional<double> total =
                    runner.finalTime ? runner.finalTime : std::optional<double>(runner.lastPassageTime);
                runner.analysis = analyzeWaveRunner(runner, *next.config, total);
            }
        }
    }
    if (!silent)
        next.isSaving = true;
    // Copied before next is moved into the state. The runs written are thus the ones just
    // completed with their analysis.
    const QList<WaveRunner> runners = next.runners;
    setState(std::move(next));
    return platform::onContext(writeRuns(runners), this).then([this, silent](QFuture<bool> done) {
        // writeRuns() has already turned an exception into false and set saveError, so nothing is
        // caught here.
        const bool ok = done.result();
        if (!silent) {
            WaveTimingState after = m_state;
            after.isSaving = false;
            setState(std::move(after));
        }
        return ok;
    });
}

QFuture<WaveTimingNotifier::PhotoOutcome> WaveTimingNotifier::setRunnerPhoto(qint64 studentId,
                                                                             const QString &pickedPath)
{
    const int index = indexOf(studentId);
    if (index < 0)
        return platform::readyFuture(PhotoOutcome{false, QStringLiteral("❌ Élève introuvable.")});
    return platform::onContext(storeRunnerPhoto(*m_hub, studentId, pickedPath,
                                                QStringLiteral("Erreur capture photo en live: ")),
                               this)
        .then([this, studentId](QFuture<RunnerPhoto> done) {
            const RunnerPhoto photo = done.result();
            if (!photo.ok())
                return PhotoOutcome{false, photo.error};
            const QString path = photo.path;
            WaveTimingState next = m_state;
            // Looked up again, since the runners may have been recomposed while the picture was
            // being stored. If this one is gone, the photo stays recorded and the message simply
            // carries no name.
            const int at = indexOf(studentId);
            if (at >= 0)
                next.runners[at].photoPath = path;
            const QString name = at >= 0 ? next.runners[at].student.name : QString();
            setState(std::move(next));
            m_mutations->notifyLocalMutation();
            return PhotoOutcome{true, QStringLiteral("✅ Photo enregistrée pour ") + name};
        });
}

} // namespace zoz::endurance

/*
 * Runs sprint waves for one class: loads the students and who already has a result, holds the
 * picked runners, times them with one stopwatch and stores their times. The methods copy m_state,
 * change the copy and hand it to setState, whose changed signal tells listeners to redraw. A wave
 * goes through loadSprintResults, launchWave, startWave, one finishRunner or abandonRunner per
 * runner, saveWave and startNextWave. Database jobs work on copied values, and their results
 * return through platform::onContext before m_state is touched.
 */
#include "live_tests/SprintWaveController.h"

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/PhysicalTestRepository.h"
#include "data/sql/Database.h"
#include "domain/live_tests/LiveTestLevels.h"
#include "domain/live_tests/WaveComposerRules.h"
#include "live_tests/Feedback.h"
#include "live_tests/LiveTestsQueries.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <QTimer>

#include <algorithm>
#include <stdexcept>

namespace zoz::livetests {

namespace {

struct TimedRunner
{
    qint64 studentId = 0;
    double time = 0;
};

} // namespace

SprintWaveController::SprintWaveController(qint64 classroomId, QString distance, LiveTestsServices services,
                                           QObject *parent)
    : LiveWaveController(classroomId, std::move(services), parent)
    , m_stopwatch(m_services.clock)
{
    m_state.distance = std::move(distance);
    // With manualTimers there is no ticker and m_ticker stays null: a running clock then needs
    // onTick called from outside. This is why startWave and stopTicker test the pointer.
    if (!m_services.manualTimers) {
        m_ticker = new QTimer(this);
        m_ticker->setInterval(kTickMs);
        connect(m_ticker, &QTimer::timeout, this, &SprintWaveController::onTick);
    }
}

SprintWaveController::~SprintWaveController()
{
    dispose();
}

// After the constructor m_state is written here and nowhere else, so no change goes unannounced.
// The new state is in place before the signal, because a directly connected slot reads state()
// during the emit.
void SprintWaveController::setState(SprintWaveState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

QString SprintWaveController::testCode() const
{
    return sprintTestCode(m_state.distance);
}

// Once the students are held, later calls reuse them and look up just who has a result for the
// current code. A failure before the first success sets loadError; a later one is logged, the data
// already shown stays, and the composer is not asked for.
QFuture<void> SprintWaveController::loadSprintResults()
{
    struct Loaded
    {
        QList<data::StudentRecord> students;
        QSet<qint64> tested;
        QString error;
    };
    const qint64 classroomId = m_classroomId;
    const QString code = testCode();
    const bool haveStudents = m_studentsLoaded;
    const QList<data::StudentRecord> known = m_state.students;
    QFuture<Loaded> work = m_hub->run([classroomId, code, haveStudents, known](data::RepositoryHub &hub) {
        Loaded out;
        try {
            data::Database &db = *hub.databaseHelper().database();
            out.students = haveStudents ? known : classStudents(db, classroomId);
            out.tested = studentsWithResult(db, out.students, code);
        } catch (const std::exception &e) {
            out.error = platform::errorText(e);
        }
        return out;
    });
    return platform::onContext(work, this).then([this](const Loaded &loaded) {
        if (!loaded.error.isEmpty()) {
            platform::Log::line(QStringLiteral("Erreur chargement résultats sprint: ") + loaded.error);
            if (!m_studentsLoaded) {
                SprintWaveState next = m_state;
                next.loadError = QStringLiteral("Impossible de charger les élèves de la classe.");
                setState(std::move(next));
            }
            return;
        }
        m_studentsLoaded = true;
        SprintWaveState next = m_state;
        next.loadError.reset();
        next.students = loaded.students;
        next.testedStudentIds = loaded.tested;
        setState(std::move(next));
        Q_EMIT composerRequested();
    });
}

void SprintWaveController::setDistance(const QString &distance)
{
    if (m_state.isRunning || !sprintDistances().contains(distance))
        return;
    SprintWaveState next = m_state;
    next.distance = distance;
    setState(std::move(next));
    loadSprintResults();
}

// The new runners appear when their photos have been read; until then the former state stays. The
// stopwatch is reset along with the text because waveUnderway looks at the stopwatch.
QFuture<void> SprintWaveController::launchWave(const QSet<qint64> &selection)
{
    const QList<data::StudentRecord> picked = selectionInClassOrder(m_state.students, selection);
    QFuture<QHash<qint64, QString>> work =
        readPhotos(picked, QStringLiteral("Erreur lecture photos sprint: "));
    return platform::onContext(work, this).then([this, picked](const QHash<qint64, QString> &photos) {
        SprintWaveState next = m_state;
        next.runners = runnersWithPhotos<SprintRunner>(picked, photos);
        m_stopwatch.reset();
        next.elapsedText = sprintClockText(0);
        next.allArrived = false;
        next.isRunning = false;
        setState(std::move(next));
    });
}

void SprintWaveController::startWave()
{
    if (m_state.isRunning)
        return;
    if (m_state.runners.isEmpty()) {
        Q_EMIT composerRequested();
        return;
    }
    m_feedback->haptic(Haptic::heavy);
    m_feedback->click();
    SprintWaveState next = m_state;
    for (SprintRunner &r : next.runners) {
        r.time.reset();
        r.finished = false;
        r.abandoned = false;
    }
    next.allArrived = false;
    // Reset first, so that a repeated wave counts from zero and not on top of the last run.
    // Started before setState, so that the redraw it triggers falls inside the measured time.
    m_stopwatch.reset();
    m_stopwatch.start();
    next.isRunning = true;
    next.elapsedText = sprintClockText(0);
    setState(std::move(next));
    if (m_ticker)
        m_ticker->start();
}

// Changes the clock text alone, yet emits changed about every 30 ms during a wave, so listeners
// must keep their redraw cheap.
void SprintWaveController::onTick()
{
    if (m_disposed)
        return;
    SprintWaveState next = m_state;
    next.elapsedText = sprintClockText(m_stopwatch.elapsedMs());
    setState(std::move(next));
}

void SprintWaveController::finishRunner(int index)
{
    endRunner(index, false);
}

void SprintWaveController::abandonRunner(int index)
{
    endRunner(index, true);
}

// The guard drops an index out of range and a second press for the same runner, so the first time
// stands. Example: finishRunner(0) at 7430 ms stores 7.43 s; abandonRunner(1) sets finished as
// well but leaves the time empty.
void SprintWaveController::endRunner(int index, bool abandoned)
{
    if (!m_state.isRunning || index < 0 || index >= m_state.runners.size() || m_state.runners[index].finished)
        return;
    m_feedback->haptic(Haptic::medium);
    m_feedback->click();
    SprintWaveState next = m_state;
    next.runners[index].finished = true;
    next.runners[index].abandoned = abandoned;
    if (!abandoned)
        next.runners[index].time = sprintTime(m_stopwatch.elapsedMs());
    // An abandoned runner counts as finished, so he cannot hold the wave open: with two arrived
    // and the third abandoned, the wave ends.
    const bool all = std::all_of(next.runners.begin(), next.runners.end(),
                                 [](const SprintRunner &r) { return r.finished; });
    // The stopwatch is halted before it is read, so the final text does not depend on when the
    // last tick came.
    if (all) {
        m_stopwatch.stop();
        stopTicker();
        next.isRunning = false;
        next.allArrived = true;
        next.elapsedText = sprintClockText(m_stopwatch.elapsedMs());
    }
    setState(std::move(next));
    if (all)
        m_feedback->haptic(Haptic::heavy);
}

// Gives false without a message while a wave runs, while a save is pending, or when no runner has
// both a time and a student id. Otherwise isSaving blocks a second save until the continuation
// clears it.
QFuture<bool> SprintWaveController::saveWave()
{
    if (m_state.isRunning || m_state.isSaving)
        return platform::readyFuture(false);
    QList<TimedRunner> timed;
    for (const SprintRunner &r : m_state.runners) {
        if (r.time && r.student.id)
            timed.append({*r.student.id, *r.time});
    }
    if (timed.isEmpty())
        return platform::readyFuture(false);
    SprintWaveState saving = m_state;
    saving.isSaving = true;
    setState(std::move(saving));
    const QString code = testCode();
    const QDate day = platform::Clock::today();
    const qint64 classroomId = m_classroomId;
    QFuture<QString> work = m_hub->run([timed, code, day, classroomId](data::RepositoryHub &hub) {
        try {
            // The throw below leaves this callback, so that results are not kept without the
            // class's test list.
            hub.databaseHelper().database()->transaction([&](data::Database &) {
                const auto repo = hub.physicalTestRepository();
                const std::optional<data::PhysicalTest> test = repo->getPhysicalTestByCode(code);
                const SprintThresholds thresholds =
                    test ? sprintThresholds(test->th1, test->th2, test->th3) : SprintThresholds{};
                for (const TimedRunner &r : timed)
                    repo->saveTestResultOn(day, sprintLevel(r.time, thresholds), 1, r.studentId, code,
                                           r.time);
                QStringList codes = repo->getClassPhysicalConfig(classroomId).value_or(QStringList());
                if (!codes.contains(code)) {
                    codes.append(code);
                    if (!repo->saveClassPhysicalConfig(classroomId, codes))
                        throw std::runtime_error("the class's selected tests were not written");
                }
            });
            return QString();
        } catch (const std::exception &e) {
            // The continuation takes an empty string for success, so an exception without text
            // needs a substitute.
            const QString detail = platform::errorText(e);
            return detail.isEmpty() ? QStringLiteral("erreur inconnue") : detail;
        }
    });
    return platform::onContext(work, this).then([this, timed](const QString &error) {
        SprintWaveState next = m_state;
        next.isSaving = false;
        if (!error.isEmpty()) {
            platform::Log::line(QStringLiteral("Erreur enregistrement vague sprint: ") + error);
            setState(std::move(next));
            Q_EMIT snack(QStringLiteral("❌ Erreur lors de l'enregistrement"), QStringLiteral("error"), 3000);
            return false;
        }
        // Abandoned runners are not in timed and therefore stay untested. setState must come
        // before waveSaved, whose count is worked out from m_state.
        for (const TimedRunner &r : timed)
            next.testedStudentIds.insert(r.studentId);
        setState(std::move(next));
        m_mutations->notifyLocalMutation();
        Q_EMIT waveSaved({m_state.waveNumber, m_state.distance,
                          untestedCount(m_state.students, m_state.testedStudentIds)});
        return true;
    });
}

void SprintWaveController::startNextWave()
{
    SprintWaveState next = m_state;
    next.waveNumber += 1;
    m_stopwatch.reset();
    next.elapsedText = sprintClockText(0);
    next.allArrived = false;
    next.isRunning = false;
    setState(std::move(next));
    Q_EMIT composerRequested();
}

QFuture<void> SprintWaveController::captureRunnerPhoto(int index, const QString &pickedPath)
{
    if (index < 0 || index >= m_state.runners.size() || !m_state.runners[index].student.id)
        return platform::readyFuture();
    // The id is kept, not the index: the runners can be replaced while the photo is being stored,
    // and the index could then point to another student.
    const qint64 id = *m_state.runners[index].student.id;
    return storePhoto(id, pickedPath, QStringLiteral("Erreur capture photo sprint: "),
                      [this, id](const QString &path) {
                          SprintWaveState next = m_state;
                          setRunnerPhoto(next, id, path);
                          setState(std::move(next));
                      });
}

// A wave whose runners have all arrived still counts as underway: the stopwatch is stopped but not
// at zero until launchWave or startNextWave resets it.
bool SprintWaveController::waveUnderway() const
{
    return m_state.isRunning || m_stopwatch.elapsedMs() != 0;
}

void SprintWaveController::confirmExit(bool leave)
{
    if (!leave)
        return;
    stopTicker();
    m_stopwatch.stop();
    Q_EMIT closeRequested(false);
}

void SprintWaveController::stopTicker()
{
    if (m_ticker)
        m_ticker->stop();
}

// Reached from this destructor and from the screen's; the flag makes the second call return at
// once. It emits nothing, so a view being torn down is not asked to redraw.
void SprintWaveController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    stopTicker();
    m_stopwatch.stop();
}

} // namespace zoz::livetests

/*
 * Holds the editable state of one runner's timed run and moves it between the entry fields and the
 * repositories. Each change copies the current state, edits the copy, rechecks the entries where
 * they matter and hands the copy to setState, which publishes it through changed(). Database work
 * goes through the hub on copied values, and its continuation starts again from the state current
 * at that moment. load() has to finish before saveRun() accepts anything, because a save carries
 * over fields of the stored run.
 */
#include "endurance/LapTimingNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CourseDureeRepository.h"
#include "data/sql/Database.h"
#include "domain/endurance/LapEntry.h"
#include "endurance/EnduranceQueries.h"
#include "endurance/LapTimingRules.h"
#include "endurance/RunMark.h"
#include "endurance/RunnerPhoto.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::endurance {

namespace {

app::NoLocalMutation g_noMutation;

const QString kSaveFailed = QStringLiteral("❌ Erreur lors de l'enregistrement");

// A level that is empty or only blanks becomes nullopt, so the configuration is asked for without
// a level rather than for one named "".
std::optional<QString> levelOf(const LapTimingRequest &request)
{
    const QString level = request.schoolLevel.trimmed();
    return level.isEmpty() ? std::nullopt : std::optional<QString>(level);
}

struct Loaded
{
    CourseDureeConfig config;
    std::optional<CourseDureeEval> stored;
};

} // namespace

// Until load() ends, the sheet works on the cycle's defaults with blank fields. From here on texts
// holds exactly lapCount entries, which the index checks of the setters rely on.
LapTimingNotifier::LapTimingNotifier(LapTimingRequest request, LapTimingServices services, QObject *parent)
    : QObject(parent)
    , m_request(std::move(request))
    , m_mutations(services.mutations ? services.mutations : &g_noMutation)
    , m_hub(services.hub ? services.hub : &data::RepositoryHub::instance())
{
    m_state.config = CourseDureeConfig::defaultsForCycle(m_request.cycleId);
    m_state.lapCount = int(m_state.config.lapCountFor(m_request.student.gender.value_or(QString())));
    for (int i = 0; i < m_state.lapCount; ++i)
        m_state.texts.append(QString());
    m_state.photoPath = m_request.student.photoPath.value_or(QString());
    recompute(m_state);
}

// The new state is in place before the signal goes out, so a slot that reads state() sees the
// values it is being told about.
void LapTimingNotifier::setState(LapTimingState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// Updates the state passed in and emits nothing, so callers publish texts, analysis and message
// together in one setState.
void LapTimingNotifier::recompute(LapTimingState &state) const
{
    const LapEntryCheck check = checkLapEntries(state.texts, state.config,
                                                m_request.student.gender.value_or(QString()), state.lapCount);
    state.analysis = check.analysis;
    state.validationError = check.message;
}

QFuture<void> LapTimingNotifier::load()
{
    LapTimingState loading = m_state;
    loading.isLoading = true;
    loading.loadError.reset();
    setState(std::move(loading));
    // The task works on this copy and not on the notifier's members.
    const LapTimingRequest request = m_request;
    QFuture<Loaded> work = m_hub->run([request](data::RepositoryHub &hub) {
        Loaded out;
        const std::optional<qint64> studentId = request.student.id;
        out.config = hub.courseDureeRepository()->getCourseDureeConfig(request.cycleId, levelOf(request));
        // A student without an id has no stored run to look up; only the configuration is read
        // then.
        if (studentId)
            out.stored = hub.courseDureeRepository()->getCourseDureeEval(request.cycleId, request.evalType,
                                                                         *studentId);
        return out;
    });
    return platform::onContext(work, this).then([this](QFuture<Loaded> done) {
        LapTimingState next = m_state;
        next.isLoading = false;
        try {
            // A failed read is rethrown here, before next is changed, so the previous
            // configuration and fields survive and only loadError is added.
            const Loaded loaded = done.result();
            next.config = loaded.config;
            next.stored = loaded.stored;
            // The passage count of the stored run is offered to lapCountFor as a fallback, but
            // only when there is at least one passage.
            std::optional<qint64> fallback;
            if (loaded.stored && !loaded.stored->lapTimes.isEmpty())
                fallback = loaded.stored->lapTimes.size();
            const int configured =
                int(next.config.lapCountFor(m_request.student.gender.value_or(QString()), fallback));
            // A stored run may have more passages than configured: with 5 configured and 6 stored,
            // 6 fields are opened so that no time is hidden.
            next.lapCount = loaded.stored ? lapFieldCountFor(*loaded.stored, configured) : configured;
            next.storedNote = loaded.stored ? storedRunNote(*loaded.stored, configured) : std::nullopt;
            next.texts = QStringList();
            for (int i = 0; i < next.lapCount; ++i)
                next.texts.append(QString());
            if (loaded.stored) {
                next.stops = loaded.stored->stopsCount;
                next.dq = loaded.stored->isDisqualified();
                // Disqualification wins, which keeps dnf and dq from both being set.
                next.dnf = !next.dq && loaded.stored->isDnf();
                // Yields at most lapCount texts, so the indexing below stays in range; the
                // remaining fields stay blank.
                const QStringList texts = storedFieldTexts(*loaded.stored, next.lapCount);
                for (int j = 0; j < texts.size(); ++j)
                    next.texts[j] = texts[j];
            }
            recompute(next);
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Erreur chargement course_duree_eval: ") +
                                platform::errorText(e));
            next.loadError = QStringLiteral("Impossible de charger la course de l'élève.");
        }
        setState(std::move(next));
    });
}

void LapTimingNotifier::setLapText(int index, const QString &text)
{
    // An index outside the fields is ignored without a signal.
    if (index < 0 || index >= m_state.texts.size())
        return;
    LapTimingState next = m_state;
    next.texts[index] = typedLapText(text);
    recompute(next);
    setState(std::move(next));
}

void LapTimingNotifier::leaveLapField(int index)
{
    if (index < 0 || index >= m_state.texts.size())
        return;
    const std::optional<QString> tidy = normalizedLapText(m_state.texts[index]);
    // Unreadable text is left for the user to correct, and text already tidy causes no needless
    // changed().
    if (!tidy || *tidy == m_state.texts[index])
        return;
    LapTimingState next = m_state;
    next.texts[index] = *tidy;
    recompute(next);
    setState(std::move(next));
}

// Negative counts become 0. The entries are not rechecked, since the check does not take stops
// into account.
void LapTimingNotifier::setStops(qint64 stops)
{
    LapTimingState next = m_state;
    next.stops = std::max<qint64>(0, stops);
    setState(std::move(next));
}

void LapTimingNotifier::setDnf(bool on)
{
    LapTimingState next = m_state;
    next.dnf = on;
    // Only switching on clears the other toggle; switching off leaves it alone.
    if (on)
        next.dq = false;
    recompute(next);
    setState(std::move(next));
}

void LapTimingNotifier::setDq(bool on)
{
    LapTimingState next = m_state;
    next.dq = on;
    if (on)
        next.dnf = false;
    recompute(next);
    setState(std::move(next));
}

QFuture<LapTimingNotifier::SaveOutcome> LapTimingNotifier::saveRun()
{
    // Stops a second save while one is running, and a save before the stored run is known. The
    // message is empty because nothing went wrong for the user.
    if (m_state.isSaving || m_state.isLoading)
        return platform::readyFuture(SaveOutcome{false, {}});
    if (m_request.cycleId <= 0 || !m_request.student.id)
        return platform::readyFuture(SaveOutcome{
            false, QStringLiteral("❌ Cycle ou élève introuvable : la course n'est pas enregistrée.")});
    LapTimingState next = m_state;
    const QString gender = m_request.student.gender.value_or(QString());
    const LapEntryCheck check = checkLapEntries(next.texts, next.config, gender, next.lapCount);
    next.analysis = check.analysis;
    next.validationError = check.message;
    // The unreadable-passages test comes first because saveRefusal lets a DNF or DQ run through
    // without times, which would overwrite the stored passages with nothing.
    std::optional<QString> refusal = unreadableStoredRefusal(next.stored, next.texts);
    if (!refusal)
        refusal = saveRefusal(next.texts, check, next.dnf, next.dq);
    // The rechecked state is published even on refusal, so the sheet shows the current validation
    // message; isSaving stays false and the user can retry.
    if (refusal) {
        setState(std::move(next));
        return platform::readyFuture(SaveOutcome{false, *refusal});
    }
    RunEntries entries{m_request.cycleId,
                       *m_request.student.id,
                       m_request.evalType,
                       next.texts,
                       next.stops,
                       next.dnf,
                       next.dq};
    const CourseDureeEval run = runToSave(entries, next.analysis, next.stored, platform::Clock::now());
    // Set before the work is started, so that the guard at the top already holds for the next
    // call.
    next.isSaving = true;
    setState(std::move(next));

    const data::StudentRecord student = m_request.student;
    const QString level = m_request.schoolLevel;
    QFuture<CourseDureeEval> work = m_hub->run([run, student, level](data::RepositoryHub &hub) {
        // One transaction covers both writes: an exception from the mark also undoes the run.
        hub.databaseHelper().database()->transaction([&](data::Database &) {
            hub.courseDureeRepository()->saveCourseDureeEval(run);
            writeRunMark(hub, run.cycleId, run.evalType, student, level);
        });
        // The run is read back once the transaction is done, so the state keeps what the database
        // holds, including the id that the next save reuses.
        return *hub.courseDureeRepository()->getCourseDureeEval(run.cycleId, run.evalType, run.studentId);
    });
    return platform::onContext(work, this).then([this](QFuture<CourseDureeEval> done) {
        LapTimingState after = m_state;
        after.isSaving = false;
        SaveOutcome outcome;
        try {
            // On failure result() throws before stored is assigned, so the earlier stored run and
            // the typed entries remain for another attempt.
            after.stored = done.result();
            outcome.saved = true;
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("LapTimingNotifier.saveRun error: ") + platform::errorText(e));
            outcome.message = kSaveFailed;
        }
        setState(std::move(after));
        // Announced only after a successful write, once the new state is visible.
        if (outcome.saved)
            m_mutations->notifyLocalMutation();
        return outcome;
    });
}

QFuture<LapTimingNotifier::PhotoOutcome> LapTimingNotifier::setRunnerPhoto(const QString &pickedPath)
{
    if (!m_request.student.id)
        return platform::readyFuture(PhotoOutcome{false, QStringLiteral("❌ Élève introuvable.")});
    const qint64 studentId = *m_request.student.id;
    return platform::onContext(storeRunnerPhoto(*m_hub, studentId, pickedPath,
                                                QStringLiteral("Erreur capture photo élève: ")),
                               this)
        .then([this](QFuture<RunnerPhoto> done) {
            const RunnerPhoto photo = done.result();
            if (!photo.ok())
                return PhotoOutcome{false, photo.error};
            const QString path = photo.path;
            // Copied only now, so times typed while the picture was being stored are not lost.
            LapTimingState next = m_state;
            next.photoPath = path;
            setState(std::move(next));
            m_mutations->notifyLocalMutation();
            return PhotoOutcome{true, QStringLiteral("✅ Photo élève mise à jour.")};
        });
}

} // namespace zoz::endurance

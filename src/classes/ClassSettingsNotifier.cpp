/*
 * Holds the editable state of one class and runs its reads and writes as jobs on the repository
 * hub. A job captures the values it needs, never the notifier; its result comes back to a
 * continuation that updates the state and emits signals. Successful writes follow one order: tell
 * the mutation port, clear the error, then emit the signal for that write. A failed write is
 * logged if it threw, leaves a French message in the state and is reported through the returned
 * future. Slot loading and checking leave the state untouched.
 */
#include "classes/ClassSettingsNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "classes/ClassColorPalette.h"
#include "classes/ClassQueries.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "domain/classes/ClassNameRule.h"
#include "domain/classes/NewClassroom.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::classes {

namespace {

// Stands in when no mutation port is given and is shared by all such notifiers, so the write paths
// can call m_mutations without a null test.
app::NoLocalMutation g_noMutation;

// Carries the outcome of the edit job to its continuation. Both flags false means that the update
// did not succeed or that the job threw.
struct EditResult
{
    bool nameTaken = false;
    bool updated = false;
};

} // namespace

ClassSettingsNotifier::ClassSettingsNotifier(qint64 classroomId, app::LocalMutationPort *mutations,
                                             QObject *parent, data::RepositoryHub *hub)
    : QObject(parent)
    , m_classroomId(classroomId)
    , m_mutations(mutations ? mutations : &g_noMutation)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
{}

// The one place that replaces m_state, so each change is announced. The new state is stored before
// changed() is emitted, so a slot that reads it sees the new values.
void ClassSettingsNotifier::setState(ClassSettingsState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// Also ends a running save, and works on a copy of the state so the loaded classroom is kept.
// Success paths call it with std::nullopt to clear the old message and isSaving in a single
// changed().
void ClassSettingsNotifier::setError(const std::optional<QString> &error)
{
    ClassSettingsState s = m_state;
    s.isSaving = false;
    s.error = error;
    setState(s);
}

// A read that throws is only logged: the classroom loaded before stays, no error is set, and the
// returned future still finishes normally. changed() is emitted in both cases.
QFuture<void> ClassSettingsNotifier::load()
{
    const qint64 id = m_classroomId;
    return platform::onContext(m_hub->run([id](data::RepositoryHub &hub) {
               return hub.classroomRepository()->getClassroomById(id);
           }),
                               this)
        .then([this](QFuture<std::optional<data::Classroom>> f) {
            // The state is copied when the result arrives, not when the read starts, so an error
            // or saving flag set in between is not overwritten by an old copy.
            ClassSettingsState s = m_state;
            try {
                s.classroom = f.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error loading classroom: ") +
                                    QString::fromUtf8(e.what()));
            }
            setState(s);
        });
}

// A blank name is refused before any job starts. After that, a name already taken gives refused,
// an update that returns false or throws gives failed, and saved is given only once the class has
// been read again.
QFuture<ClassSettingsNotifier::Outcome>
ClassSettingsNotifier::saveClassEdits(const QString &name, const QString &level, const QString &colorHex)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty()) {
        setError(QStringLiteral("Le nom de la classe ne peut pas être vide."));
        return platform::readyFuture(Outcome::refused);
    }
    // Setting isSaving and dropping the old error go out as one change, so listeners never see a
    // running save beside the previous message.
    ClassSettingsState s = m_state;
    s.isSaving = true;
    s.error.reset();
    setState(s);
    const qint64 id = m_classroomId;
    return platform::onContext(m_hub->run([id, trimmed, level, colorHex](data::RepositoryHub &hub) {
               EditResult out;
               // The name check and the update run in the same job, the check first, so a taken
               // name returns before anything is written. The list read here includes the class
               // being edited under its stored name, which is why its id is passed along with the
               // list.
               if (isClassNameTaken(trimmed, namedClassesBeside(*hub.databaseHelper().database(), id), id)) {
                   out.nameTaken = true;
                   return out;
               }
               out.updated = hub.classroomRepository()->updateClassroom(id, trimmed, level, colorHex);
               return out;
           }),
                               this)
        .then([this, id, trimmed, colorHex](QFuture<EditResult> f) {
            // Starts with both flags false, so a job that throws skips the name message and ends
            // as a failed update.
            EditResult result;
            try {
                result = f.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error updating classroom: ") +
                                    QString::fromUtf8(e.what()));
            }
            if (result.nameTaken) {
                setError(classNameTakenMessage());
                return platform::readyFuture(Outcome::refused);
            }
            ClassNameCache::registerClass(id, trimmed, colorHex);
            if (!result.updated) {
                setError(QStringLiteral("Erreur lors de la mise à jour de la classe."));
                return platform::readyFuture(Outcome::failed);
            }
            m_mutations->notifyLocalMutation();
            setError(std::nullopt);
            // classSaved() waits for the reload, so its listeners find the stored values in the
            // state. If that reload fails, load() keeps the earlier classroom and the outcome is
            // still saved.
            return QFuture<Outcome>(platform::onContext(load(), this).then([this] {
                Q_EMIT classSaved();
                return Outcome::saved;
            }));
        });
}

// A thrown error and a false result end the same way, with the message set and false returned.
// After a deletion the state still holds the classroom last loaded; classDeleted() is what tells
// listeners it is gone.
QFuture<bool> ClassSettingsNotifier::deleteClass()
{
    const qint64 id = m_classroomId;
    return platform::onContext(m_hub->run([id](data::RepositoryHub &hub) {
               return hub.classroomRepository()->deleteClassroom(id);
           }),
                               this)
        .then([this](QFuture<bool> f) {
            bool deleted = false;
            try {
                deleted = f.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error deleting classroom: ") +
                                    QString::fromUtf8(e.what()));
            }
            if (!deleted) {
                setError(QStringLiteral("Erreur lors de la suppression de la classe."));
                return false;
            }
            m_mutations->notifyLocalMutation();
            setError(std::nullopt);
            Q_EMIT classDeleted();
            return true;
        });
}

// Builds fresh slots from the stored day, times and notes only; other stored fields are not
// carried over. An error is not caught here and reaches the caller through the future.
QFuture<QList<data::ScheduleSlot>> ClassSettingsNotifier::loadWeeklySlots()
{
    const qint64 id = m_classroomId;
    return m_hub->run([id](data::RepositoryHub &hub) {
        QList<data::ScheduleSlot> entries;
        for (const data::ScheduleSlot &stored : hub.classroomRepository()->getClassroomSchedule(id)) {
            // Defaults fill only the missing parts: a slot stored with "Mardi" and "09:00" but no
            // end becomes Mardi 09:00 to 10:30. A stored empty string is kept.
            data::ScheduleSlot entry = weeklySlot(stored.dayOfWeek.value_or(QStringLiteral("Lundi")),
                                                  stored.startTime.value_or(QStringLiteral("08:30")),
                                                  stored.endTime.value_or(QStringLiteral("10:30")));
            entry.notes = stored.notes.value_or(QString());
            entries.append(entry);
        }
        // A class without slots gets one default entry, so a successful result is never empty.
        // Nothing is written; the entry is stored only if it is passed to saveWeeklySlots.
        if (entries.isEmpty())
            entries.append(
                weeklySlot(QStringLiteral("Lundi"), QStringLiteral("08:30"), QStringLiteral("10:30")));
        return entries;
    });
}

// Compares the proposed slots with those of the active year's classes and writes nothing.
// saveWeeklySlots does not call it, so a caller that wants the check must run it first and wait
// for its result.
QFuture<ScheduleConflict> ClassSettingsNotifier::checkWeeklySlots(const QList<data::ScheduleSlot> &slots)
{
    const qint64 id = m_classroomId;
    // The class's own stored slots never take part: they are the ones being replaced.
    return m_hub->run([id, slots](data::RepositoryHub &hub) {
        return validateWeeklySlots(activeScheduleRows(*hub.databaseHelper().database()), slots, id);
    });
}

QFuture<bool> ClassSettingsNotifier::saveWeeklySlots(const QList<data::ScheduleSlot> &slots)
{
    const qint64 id = m_classroomId;
    return platform::onContext(m_hub->run([id, slots](data::RepositoryHub &hub) {
               // The active year is read inside the job, so the slots are saved under the year
               // that is active when the job runs, not when the form was opened.
               const qint64 year = hub.databaseHelper().getActiveSchoolYearId();
               return hub.classroomRepository()->saveClassroomSchedule(id, slots, year);
           }),
                               this)
        .then([this](QFuture<bool> f) {
            // Stays false when f.result() throws, so an exception and a refused save show the same
            // message and neither reaches the mutation port or slotsSaved().
            bool saved = false;
            try {
                saved = f.result();
            } catch (const std::exception &e) {
                platform::Log::line(QStringLiteral("Error saving classroom schedule: ") +
                                    QString::fromUtf8(e.what()));
            }
            if (!saved) {
                setError(QStringLiteral("Erreur lors de l'enregistrement des créneaux."));
                return false;
            }
            m_mutations->notifyLocalMutation();
            setError(std::nullopt);
            Q_EMIT slotsSaved();
            return true;
        });
}

} // namespace zoz::classes

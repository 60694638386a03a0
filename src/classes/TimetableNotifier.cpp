/*
 * Holds the state behind the professor's timetable and runs its reads and writes as jobs on the
 * repository hub. Loads and writes come back to this object through onContext, where a copy of the
 * state is edited and published with setState, which emits changed(). The two conflict checks hand
 * back the hub's future directly and leave the state alone. Call loadData first: it fills the
 * school year and class list that reload and saveNewClassSlots rely on. Successful writes notify
 * the mutation port, but only a deletion also starts a reload.
 */
#include "classes/TimetableNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "classes/ClassColorPalette.h"
#include "classes/ClassQueries.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/ProfessorRepository.h"
#include "data/sql/Database.h"
#include "platform/Clock.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <stdexcept>

namespace zoz::classes {

namespace {

const QString kNamesRequired = QStringLiteral("Le nom et le prénom sont obligatoires.");

// Separates an absent column from an empty one: an invalid or null value gives none, while empty
// text stays a present, empty string.
std::optional<QString> optionalText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

// Text made only of spaces becomes a present, empty string, not none.
std::optional<QString> trimmedOrNone(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(text->trimmed()) : std::nullopt;
}

// Carries everything one load reads from the hub's job to its continuation, so the job itself
// writes no member of the notifier.
struct Loaded
{
    qint64 schoolYearId = 0;
    QList<data::Classroom> classrooms;
    std::optional<data::ProfessorProfile> profile;
    QList<TimetableRow> slots;
};

QList<TimetableRow> readSlots(data::RepositoryHub &hub, qint64 schoolYearId)
{
    QList<TimetableRow> out;
    for (const QVariantMap &row : hub.professorRepository()->getScheduleBySchoolYear(schoolYearId))
        out.append(TimetableRow::fromRow(row));
    return out;
}

// Asks the database for the active year instead of using the notifier's cached one, so a conflict
// check works on current rows even before loadData has finished.
QList<QVariantMap> conflictRows(data::RepositoryHub &hub)
{
    const qint64 year = hub.databaseHelper().getActiveSchoolYearId();
    QList<QVariantMap> out;
    for (const TimetableRow &row : readSlots(hub, year))
        out.append(row.conflictRow());
    return out;
}

} // namespace

TimetableRow TimetableRow::fromRow(const QVariantMap &row)
{
    TimetableRow r;
    r.id = row.value(QStringLiteral("id")).toLongLong();
    // Going through trimmed text accepts a number as well as text: " 12 " gives 12. A missing or
    // non-numeric value gives 0, which matches the test for "no class" in saveSlotEdit.
    r.classroomId = row.value(QStringLiteral("classroom_id")).toString().trimmed().toLongLong();
    r.day = row.value(QStringLiteral("day_of_week")).toString();
    r.start = row.value(QStringLiteral("start_time")).toString();
    r.end = row.value(QStringLiteral("end_time")).toString();
    r.className = optionalText(row.value(QStringLiteral("classroom_name")));
    r.level = optionalText(row.value(QStringLiteral("classroom_level")));
    r.color = optionalText(row.value(QStringLiteral("classroom_color")));
    return r;
}

// Turns the row back into the column names that fromRow reads, for the conflict checks. Level and
// colour are left out, and the name key is absent, not empty, when the slot has no class name.
QVariantMap TimetableRow::conflictRow() const
{
    QVariantMap row{{QStringLiteral("id"), id},
                    {QStringLiteral("classroom_id"), classroomId},
                    {QStringLiteral("day_of_week"), day},
                    {QStringLiteral("start_time"), start},
                    {QStringLiteral("end_time"), end}};
    if (className)
        row.insert(QStringLiteral("classroom_name"), *className);
    return row;
}

// Without a hub the shared instance is used. The mutation port may stay null; notifyMutation then
// does nothing.
TimetableNotifier::TimetableNotifier(QObject *parent, data::RepositoryHub *hub,
                                     app::LocalMutationPort *mutations)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_mutations(mutations)
{}

// Replaces the whole state and emits on every call, even if nothing differs. Members that
// listeners may read along with the state have to be set before calling it.
void TimetableNotifier::setState(TimetableState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// Also clears the error of the previous attempt, so an old message does not stay up during a new
// one.
void TimetableNotifier::setLoading(bool loading)
{
    TimetableState s = m_state;
    s.isLoading = loading;
    s.error.reset();
    setState(s);
}

// The prefix goes to the log only; the state gets the bare exception text. Profile and slots are
// kept, so the last loaded data remains available after a failure.
void TimetableNotifier::failed(const QString &what, const std::exception &e)
{
    platform::Log::line(what + QString::fromUtf8(e.what()));
    TimetableState s = m_state;
    s.isLoading = false;
    s.error = QString::fromUtf8(e.what());
    setState(s);
}

void TimetableNotifier::notifyMutation()
{
    if (m_mutations)
        m_mutations->notifyLocalMutation();
}

QList<TimetableRow> TimetableNotifier::slotsOfDay(const QString &day) const
{
    QList<TimetableRow> out;
    // The stored day is trimmed and lower-cased, the argument only lower-cased: a stored " Lundi "
    // matches "lundi", but the argument must come without padding. Rows keep their loaded order.
    for (const TimetableRow &row : m_state.slots)
        if (row.day.trimmed().toLower() == day.toLower())
            out.append(row);
    return out;
}

QFuture<void> TimetableNotifier::loadData()
{
    setLoading(true);
    return platform::onContext(m_hub->run([](data::RepositoryHub &hub) {
               Loaded out;
               out.schoolYearId = hub.databaseHelper().getActiveSchoolYearId();
               out.classrooms = hub.classroomRepository()->getClassroomsBySchoolYear(out.schoolYearId);
               out.profile = hub.professorRepository()->getProfessorProfile();
               out.slots = readSlots(hub, out.schoolYearId);
               return out;
           }),
                               this)
        .then([this](QFuture<Loaded> f) {
            try {
                // The continuation takes the future itself, so it also runs when the job threw;
                // result() then rethrows here and the catch below reports it.
                Loaded loaded = f.result();
                // Year and classes are stored before setState, so a listener reacting to changed()
                // already sees them match the new slots.
                m_schoolYearId = loaded.schoolYearId;
                m_classrooms = loaded.classrooms;
                // The copy is taken now, not when the load began, so state changes made in the
                // meantime are not overwritten.
                TimetableState s = m_state;
                s.profile = loaded.profile;
                s.slots = loaded.slots;
                s.isLoading = false;
                s.error.reset();
                setState(s);
            } catch (const std::exception &e) {
                failed(QStringLiteral("Error loading professor profile: "), e);
            }
        });
}

// Refreshes profile and slots for the year cached by loadData; the active year and the class list
// are not read again. The loading flag is not raised, so the current rows stay up without a
// loading phase until the new ones arrive.
QFuture<void> TimetableNotifier::reload()
{
    const qint64 year = m_schoolYearId;
    return platform::onContext(m_hub->run([year](data::RepositoryHub &hub) {
               return std::make_pair(hub.professorRepository()->getProfessorProfile(), readSlots(hub, year));
           }),
                               this)
        .then([this](QFuture<std::pair<std::optional<data::ProfessorProfile>, QList<TimetableRow>>> f) {
            try {
                const auto [profile, slots] = f.result();
                TimetableState s = m_state;
                s.profile = profile;
                s.slots = slots;
                s.isLoading = false;
                setState(s);
            } catch (const std::exception &e) {
                failed(QStringLiteral("Error loading professor profile: "), e);
            }
        });
}

QFuture<bool> TimetableNotifier::saveProfile(const ProfileForm &form)
{
    // Names made only of spaces count as missing. This ends before any database work, with an
    // error in the state and a finished future holding false.
    if (form.firstName.trimmed().isEmpty() || form.lastName.trimmed().isEmpty()) {
        TimetableState s = m_state;
        s.error = kNamesRequired;
        setState(s);
        return platform::readyFuture(false);
    }
    data::ProfessorProfile profile;
    // With no profile loaded the id is 0; otherwise the loaded id is carried over so the save
    // refers to that same profile.
    profile.id = m_state.profile ? m_state.profile->id : 0;
    profile.firstName = form.firstName.trimmed();
    profile.lastName = form.lastName.trimmed();
    profile.subject = QStringLiteral("EPS");
    profile.establishment = form.establishment.trimmed();
    profile.grade = form.grade.trimmed();
    profile.phone = form.phone.trimmed();
    profile.email = form.email.trimmed();
    profile.direction = form.direction.trimmed();
    profile.academie = form.academie.trimmed();
    profile.echelle = form.echelle.trimmed();
    profile.photoPath = trimmedOrNone(form.photoPath);
    // The creation date survives later saves; the current time is used only when no profile is
    // loaded or its date is invalid.
    profile.createdAt = m_state.profile && m_state.profile->createdAt.isValid() ? m_state.profile->createdAt
                                                                                : platform::Clock::now();
    setLoading(true);
    // The outer optional tells whether the save was accepted, the inner one whether a profile was
    // then found. Reading it back puts the stored version in the state, not the form's values.
    return platform::onContext(m_hub->run([profile](data::RepositoryHub &hub)
                                              -> std::optional<std::optional<data::ProfessorProfile>> {
               const auto repo = hub.professorRepository();
               if (!repo->saveProfessorProfile(profile))
                   return std::nullopt;
               return repo->getProfessorProfile();
           }),
                               this)
        .then([this](QFuture<std::optional<std::optional<data::ProfessorProfile>>> f) {
            try {
                const auto saved = f.result();
                TimetableState s = m_state;
                s.isLoading = false;
                // A refused save keeps the previous profile and sends no notification; the caller
                // learns of it from the false result.
                if (saved)
                    s.profile = *saved;
                setState(s);
                if (saved)
                    notifyMutation();
                return saved.has_value();
            } catch (const std::exception &e) {
                failed(QStringLiteral("Error saving professor profile: "), e);
                return false;
            }
        });
}

QFuture<bool> TimetableNotifier::deleteSlot(qint64 slotId)
{
    return platform::onContext(m_hub->run([slotId](data::RepositoryHub &hub) {
               return hub.professorRepository()->deleteScheduleSlot(slotId);
           }),
                               this)
        .then([this](QFuture<bool> f) {
            try {
                if (!f.result())
                    return false;
                notifyMutation();
                // The reload is started but not awaited: the returned future can complete with
                // true before the refreshed slots reach the state. A failed reload reports through
                // its own error handling.
                reload();
                return true;
            } catch (const std::exception &e) {
                failed(QStringLiteral("Error deleting slot: "), e);
                return false;
            }
        });
}

QFuture<ScheduleConflict> TimetableNotifier::checkSlotEdit(const SlotEdit &edit)
{
    // The class's own other slots count: no class id is given, only the slot itself is left out.
    return m_hub->run([edit](data::RepositoryHub &hub) {
        // Leaving the slot itself out matters when times shift slightly: moving 08:00–09:00 to
        // 08:30–09:30 would otherwise overlap its own stored row.
        return checkScheduleConflict(edit.day, edit.start, edit.end, conflictRows(hub), {}, edit.slotId);
    });
}

QFuture<ScheduleConflict> TimetableNotifier::checkNewSlots(const NewClassSlots &request)
{
    return m_hub->run([request](data::RepositoryHub &hub) {
        // An invalid variant stands for "no class chosen"; a chosen id is passed on so the
        // validation knows which class the slots are for.
        const QVariant classroomId =
            request.chosenClassroomId ? QVariant(*request.chosenClassroomId) : QVariant();
        return validateWeeklySlots(conflictRows(hub), request.slots, classroomId);
    });
}

// Updates the slot's day and times and, when the class id is above 0, the colour of its class. The
// slots in the state are not refreshed, so the caller has to reload after a true result.
QFuture<bool> TimetableNotifier::saveSlotEdit(const SlotEdit &edit)
{
    if (edit.classroomId > 0)
        ClassNameCache::registerClass(edit.classroomId, edit.className, edit.colorHex);
    return platform::onContext(m_hub->run([edit](data::RepositoryHub &hub) {
               if (edit.classroomId > 0)
                   setClassColor(*hub.databaseHelper().database(), edit.classroomId, edit.colorHex);
               return hub.professorRepository()->updateScheduleSlot(edit.slotId, edit.day, edit.start,
                                                                    edit.end);
           }),
                               this)
        .then([this](QFuture<bool> f) {
            try {
                if (!f.result())
                    return false;
                notifyMutation();
                return true;
            } catch (const std::exception &e) {
                failed(QStringLiteral("Error updating slot: "), e);
                return false;
            }
        });
}

// Settles which class receives the slots before starting the job. A chosen id wins; otherwise the
// typed name is compared, ignoring case, with the loaded classes, so typing "3ac-1" when "3AC-1"
// exists reuses that class. The stored spelling is then the one registered in the name cache.
QFuture<std::optional<qint64>> TimetableNotifier::saveNewClassSlots(const NewClassSlots &request)
{
    const QString name = request.name.trimmed();
    std::optional<qint64> existing = request.chosenClassroomId;
    QString registeredName = name;
    if (existing) {
        for (const data::Classroom &c : std::as_const(m_classrooms))
            if (c.id == *existing)
                registeredName = c.name;
    } else {
        for (const data::Classroom &c : std::as_const(m_classrooms)) {
            if (c.name.toLower() == name.toLower()) {
                existing = c.id;
                registeredName = c.name;
                break;
            }
        }
    }
    const qint64 year = m_schoolYearId;
    const bool creates = !existing;
    // The class and its slots land together or not at all.
    QFuture<qint64> written = m_hub->run([request, existing, name, year](data::RepositoryHub &hub) {
        qint64 id = 0;
        auto db = hub.databaseHelper().database();
        // The id is declared outside the transaction because the lambda fills it by reference and
        // the job returns it afterwards.
        db->transaction([&](data::Database &tx) {
            if (existing) {
                id = *existing;
                // For an existing class only the colour is updated; its stored name and level
                // stay, whatever the request holds.
                setClassColor(tx, id, request.colorHex);
            } else {
                id = hub.classroomRepository()->createClassroom(name, request.level, year, request.colorHex);
                // A non-positive id is turned into an exception to abandon the transaction before
                // slots are attached to it, and to reach the catch in the continuation.
                if (id <= 0)
                    throw std::runtime_error("class not created");
            }
            const auto repo = hub.professorRepository();
            // A slot without a day is filed under "Lundi"; missing times are passed as empty
            // strings.
            for (const data::ScheduleSlot &slot : request.slots)
                repo->addScheduleSlot(id, year, slot.dayOfWeek.value_or(QStringLiteral("Lundi")),
                                      slot.startTime.value_or(QString()), slot.endTime.value_or(QString()));
        });
        return id;
    });
    return platform::onContext(written, this)
        .then([this, request, registeredName, creates](QFuture<qint64> f) -> std::optional<qint64> {
            try {
                const qint64 id = f.result();
                // Registered only after the write succeeded, since a new class has no id before
                // that.
                ClassNameCache::registerClass(id, registeredName, request.colorHex);
                notifyMutation();
                return id;
            } catch (const std::exception &e) {
                // The SQL stays in the log; the teacher reads French.
                platform::Log::line(QStringLiteral("Error saving class slots: ") +
                                    QString::fromUtf8(e.what()));
                TimetableState s = m_state;
                s.isLoading = false;
                // The message follows the decision made before the job: a typed name that matched
                // a loaded class gives the sessions message, not the class creation one.
                s.error = creates ? QStringLiteral("Erreur lors de la création de la classe.")
                                  : QStringLiteral("❌ Erreur lors de l'enregistrement des séances.");
                setState(s);
                return std::nullopt;
            }
        });
}

} // namespace zoz::classes

/*
 * Holds the teams, members, selection and messages of a sports association and runs the database
 * work for them on the hub's worker. Most actions go through write, which does the change and the
 * following read in one job and then applies the result to the state. Student saves go through
 * saveStudents instead, which starts a separate full load afterwards. Workers hand back whole
 * snapshots and leave the members alone; the continuations apply them, and setState announces the
 * result. A failed job ends as a log line and, for all but the count, an error text, while the
 * future yields false or nothing.
 */
#include "association/AssTeamsNotifier.h"

#include "app/ports/LocalMutationPort.h"
#include "association/AssociationQueries.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/AssTeamRepository.h"
#include "data/repositories/StudentRepository.h"
#include "data/sql/Database.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

#include <stdexcept>

namespace zoz::association {

// What one job has read, handed over by value. directory is set only by a full read.
// selectedMembers counts only when selectedTeamId is set; an empty list then means a team without
// members.
struct AssTeamsNotifier::Snapshot
{
    qint64 schoolYearId = 0;
    std::optional<AssDirectory> directory;
    QList<AssTeam> teams;
    QList<AssTeamMember> yearMembers;
    // The team selected when the read was started, which may no longer be the selected one when
    // the result arrives.
    std::optional<qint64> selectedTeamId;
    QList<AssTeamMember> selectedMembers;
};

namespace {

using Snapshot = AssTeamsNotifier::Snapshot;

const QString kReloadFailed = QStringLiteral("Les équipes n'ont pas pu être rechargées.");

void logFailure(const QString &what, const QString &error)
{
    platform::Log::line(QStringLiteral("AssTeamsNotifier: ") + what + QStringLiteral(" failed (") + error +
                        u')');
}

// On the worker. Year 0 reads the active one.
Snapshot readSnapshot(data::RepositoryHub &hub, qint64 schoolYearId, bool everything,
                      std::optional<qint64> selectedTeamId)
{
    Snapshot s;
    s.schoolYearId = schoolYearId > 0 ? schoolYearId : hub.databaseHelper().getActiveSchoolYearId();
    const auto repo = hub.assTeamRepository();
    if (everything) {
        const QMap<qint64, QString> names = classNames(*hub.databaseHelper().database());
        const QList<data::StudentRecord> students =
            hub.studentRepository()->getAllStudentsWithAnthropometry();
        QList<AssPoolStudent> pool;
        // A pool that cannot be read costs only the pool: the directory is then built with an
        // empty one. The reads of classes and students above are not caught here, so their failure
        // fails the whole snapshot.
        try {
            pool = repo->getPoolStudents();
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error loading ass_student_pool in AssScreen: ") +
                                platform::errorText(e));
        }
        s.directory = buildDirectory(students, names, pool);
    }
    s.teams = repo->getTeamsWithMemberCount(s.schoolYearId);
    s.yearMembers = repo->getMembersBySchoolYear(s.schoolYearId);
    if (selectedTeamId) {
        s.selectedTeamId = selectedTeamId;
        s.selectedMembers = repo->getTeamMembers(*selectedTeamId);
    }
    return s;
}

} // namespace

// Without a hub the shared instance is used. mutations may be null, so each use checks it first.
AssTeamsNotifier::AssTeamsNotifier(QObject *parent, data::RepositoryHub *hub,
                                   app::LocalMutationPort *mutations)
    : QObject(parent)
    , m_hub(hub ? hub : &data::RepositoryHub::instance())
    , m_mutations(mutations)
{}

QHash<qint64, QList<AssTeamMember>> AssTeamsNotifier::membershipsByStudent() const
{
    // Qualified because the method hides the free function of the same name. A reload of the teams
    // alone renews yearMembers but leaves the directory as the last full read made it.
    return association::membershipsByStudent(m_state.yearMembers, m_directory.shownAs);
}

// Replaces the whole state and signals once, so listeners see the lists, the loading flag and the
// message change together. The parameter is a copy, so passing m_state itself works and simply
// announces what apply has changed in place.
void AssTeamsNotifier::setState(AssState state)
{
    m_state = std::move(state);
    Q_EMIT changed();
}

// Changes the message alone; the lists, the selection and the loading flag stay.
void AssTeamsNotifier::fail(const QString &text)
{
    AssState next = m_state;
    next.errorText = text;
    setState(next);
}

// Writes into the members without a signal, so the caller has to follow it with setState.
void AssTeamsNotifier::apply(const Snapshot &snapshot)
{
    m_schoolYearId = snapshot.schoolYearId;
    // Only a full read replaces the directory and lifts m_loadError. A reload of the teams alone
    // does not show that the students can be read again.
    if (snapshot.directory) {
        m_directory = *snapshot.directory;
        m_loadError.reset();
    }
    m_state.teams = snapshot.teams;
    m_state.yearMembers = snapshot.yearMembers;
    if (m_state.selectedTeam) {
        // The selection follows its team's new count; a team that is gone is no longer selected.
        std::optional<AssTeam> still;
        for (const AssTeam &t : snapshot.teams) {
            if (t.id == m_state.selectedTeam->id)
                still = t;
        }
        m_state.selectedTeam = still;
        // The members are taken only if they belong to the team still selected. If team 5 was
        // selected when the read began and team 7 is now, the list of team 5 is dropped and the
        // one shown stays.
        if (!still)
            m_state.selectedTeamMembers.clear();
        else if (snapshot.selectedTeamId == still->id)
            m_state.selectedTeamMembers = snapshot.selectedMembers;
    }
}

// The full load, always for the active year, since it passes 0.
QFuture<void> AssTeamsNotifier::loadData()
{
    AssState s = m_state;
    s.isLoading = true;
    s.errorText.reset();
    setState(s);
    // Taken before the job starts, because the worker must not read m_state.
    const std::optional<qint64> selected =
        m_state.selectedTeam ? std::optional<qint64>(m_state.selectedTeam->id) : std::nullopt;
    QFuture<Snapshot> read =
        m_hub->run([selected](data::RepositoryHub &hub) { return readSnapshot(hub, 0, true, selected); });
    // The continuation takes the future and not its value, so result() throws a failure of the job
    // here. With a plain value parameter it would be skipped on failure, and isLoading would stay
    // set.
    return platform::onContext(read, this).then([this](QFuture<Snapshot> f) {
        try {
            const Snapshot snapshot = f.result();
            apply(snapshot);
            m_state.isLoading = false;
            setState(m_state);
            return;
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("Error loading ASS data: ") + platform::errorText(e));
        } catch (...) {
            platform::Log::line(QStringLiteral("Error loading ASS data: erreur inconnue"));
        }
        // What was shown stays, behind the message.
        AssState next = m_state;
        next.isLoading = false;
        // Kept apart from errorText, which the next action clears; this one stays until a full
        // read succeeds.
        m_loadError = QStringLiteral("Impossible de charger l'association sportive.");
        next.errorText = m_loadError;
        setState(next);
    });
}

// Reads the teams, the year's members and the selected team's members, and leaves the directory as
// it is. The year actually read, the active one for 0, ends up in m_schoolYearId.
QFuture<void> AssTeamsNotifier::loadTeams(qint64 schoolYearId)
{
    AssState s = m_state;
    s.isLoading = true;
    s.errorText.reset();
    setState(s);
    const std::optional<qint64> selected =
        m_state.selectedTeam ? std::optional<qint64>(m_state.selectedTeam->id) : std::nullopt;
    QFuture<Snapshot> read = m_hub->run([schoolYearId, selected](data::RepositoryHub &hub) {
        return readSnapshot(hub, schoolYearId, false, selected);
    });
    return platform::onContext(read, this).then([this](QFuture<Snapshot> f) {
        try {
            apply(f.result());
            m_state.isLoading = false;
            setState(m_state);
            return;
        } catch (const std::exception &e) {
            logFailure(QStringLiteral("loadTeams"), platform::errorText(e));
        }
        AssState next = m_state;
        next.isLoading = false;
        next.errorText = kReloadFailed;
        setState(next);
    });
}

// The selection changes only once the members are read, so a team and its list arrive together; on
// failure the former pair stays. Without a team only the member list is emptied, and
// clearSelectedTeam is what drops the team as well.
QFuture<void> AssTeamsNotifier::loadTeamMembers(const std::optional<AssTeam> &team)
{
    if (!team) {
        AssState next = m_state;
        next.selectedTeamMembers.clear();
        next.errorText.reset();
        setState(next);
        return platform::readyFuture();
    }
    const qint64 id = team->id;
    QFuture<QList<AssTeamMember>> read =
        m_hub->run([id](data::RepositoryHub &hub) { return hub.assTeamRepository()->getTeamMembers(id); });
    return platform::onContext(read, this).then([this, team](QFuture<QList<AssTeamMember>> f) {
        // Copied when the result is in, not when the read starts, so changes made in between are
        // kept.
        AssState next = m_state;
        try {
            next.selectedTeamMembers = f.result();
            next.selectedTeam = team;
            next.errorText.reset();
        } catch (const std::exception &e) {
            logFailure(QStringLiteral("loadTeamMembers"), platform::errorText(e));
            next.errorText = QStringLiteral("Les membres de l'équipe n'ont pas pu être chargés.");
        }
        setState(next);
    });
}

// A snapshot still under way for the old selection does not bring it back, since apply leaves the
// members alone when no team is selected.
void AssTeamsNotifier::clearSelectedTeam()
{
    AssState next = m_state;
    next.selectedTeam.reset();
    next.selectedTeamMembers.clear();
    setState(next);
}

// Runs writeFn and then the read in one job, so the lists are read after the change. If writeFn
// returns false there is no read, no notification and no message, and the future yields false. If
// it throws, the future yields false with a message. If only the read fails, the future yields
// true and the message concerns the lists.
template <typename Write>
QFuture<bool> AssTeamsNotifier::write(const char *operation, Reload reload, qint64 schoolYearId,
                                      Write writeFn)
{
    // written without a snapshot means that the change stands but the lists could not be read
    // after it.
    struct Outcome
    {
        bool written = false;
        std::optional<Snapshot> snapshot;
    };
    AssState s = m_state;
    s.isLoading = true;
    s.errorText.reset();
    setState(s);
    const std::optional<qint64> selected =
        m_state.selectedTeam ? std::optional<qint64>(m_state.selectedTeam->id) : std::nullopt;
    const bool everything = reload == Reload::everything;
    const QString name = QString::fromLatin1(operation);
    // The job outlives this call, so it holds copies of all it needs. writeFn has to do the same
    // and must not touch the notifier.
    QFuture<Outcome> work =
        m_hub->run([writeFn, schoolYearId, everything, selected, name](data::RepositoryHub &hub) {
            Outcome out;
            out.written = writeFn(hub); // a failure here is the action's failure
            if (!out.written)
                return out;
            try {
                out.snapshot = readSnapshot(hub, schoolYearId, everything, selected);
            } catch (const std::exception &e) {
                // The write stands: it is reported as done, with the lists left as they were.
                logFailure(name + QStringLiteral(" reload"), platform::errorText(e));
            }
            return out;
        });
    return platform::onContext(work, this).then([this, name](QFuture<Outcome> f) {
        AssState next;
        try {
            const Outcome out = f.result();
            // Told even when the reload failed, because the data has changed in either case.
            if (out.written && m_mutations)
                m_mutations->notifyLocalMutation();
            if (out.snapshot)
                apply(*out.snapshot);
            // Copied only after apply has run; an earlier copy would put the old lists back.
            next = m_state;
            next.isLoading = false;
            if (out.written && !out.snapshot)
                next.errorText = kReloadFailed;
            setState(next);
            return out.written;
        } catch (const std::exception &e) {
            logFailure(name, platform::errorText(e));
        } catch (...) {
            logFailure(name, QStringLiteral("erreur inconnue"));
        }
        next = m_state;
        next.isLoading = false;
        next.errorText = QStringLiteral("❌ Erreur lors de l'enregistrement");
        setState(next);
        return false;
    });
}

QFuture<std::optional<AssTeam>> AssTeamsNotifier::createTeam(const QString &name, const QString &notes,
                                                             qint64 schoolYearId, const QString &sport)
{
    const QString trimmedName = name.trimmed();
    const QString trimmedSport = sport.trimmed();
    if (trimmedName.isEmpty() || trimmedSport.isEmpty()) {
        fail(QStringLiteral("Le nom et le sport de l'équipe sont requis."));
        return platform::readyFuture(std::optional<AssTeam>());
    }
    // The reads fall back to the active year for 0, but a new team is stored under the year given,
    // so an id below 1 is refused.
    if (schoolYearId < 1) {
        fail(QStringLiteral("Aucune année scolaire n'est chargée : l'équipe n'a pas été créée."));
        return platform::readyFuture(std::optional<AssTeam>());
    }
    // write passes on only a bool, so the new id travels in this shared value: the job sets it,
    // and the continuation reads it once the job has ended.
    auto created = std::make_shared<qint64>(0);
    QFuture<bool> done =
        write("createTeam", Reload::teams, schoolYearId,
              [created, trimmedName, notes, schoolYearId, trimmedSport](data::RepositoryHub &hub) {
                  *created =
                      hub.assTeamRepository()->createTeam(trimmedName, notes, schoolYearId, trimmedSport);
                  return *created > 0;
              });
    return platform::onContext(done, this).then([this, created, trimmedName, trimmedSport](QFuture<bool> f) {
        if (!f.result())
            return std::optional<AssTeam>();
        // Stands in when the reload failed and the list lacks the new team; otherwise the entry
        // just read replaces it.
        AssTeam team{*created, trimmedName, trimmedSport, 0};
        for (const AssTeam &t : std::as_const(m_state.teams)) {
            if (t.id == *created)
                team = t;
        }
        AssState next = m_state;
        next.selectedTeam = team;
        // The list still holds the members of the team selected before, and a team just made has
        // none.
        next.selectedTeamMembers.clear();
        setState(next);
        return std::optional<AssTeam>(team);
    });
}

// If the deleted team was selected, the reloaded list lacks it and apply drops the selection with
// its members.
QFuture<bool> AssTeamsNotifier::deleteTeam(qint64 teamId, qint64 schoolYearId)
{
    return write("deleteTeam", Reload::teams, schoolYearId,
                 [teamId](data::RepositoryHub &hub) { return hub.assTeamRepository()->deleteTeam(teamId); });
}

QFuture<bool> AssTeamsNotifier::removeMember(qint64 membershipId, qint64 schoolYearId)
{
    return write("removeMember", Reload::teams, schoolYearId, [membershipId](data::RepositoryHub &hub) {
        return hub.assTeamRepository()->deleteMember(membershipId);
    });
}

QFuture<bool> AssTeamsNotifier::assignMember(bool isCaptain, std::optional<int> jerseyNumber,
                                             const QString &position, qint64 schoolYearId, qint64 studentId,
                                             qint64 teamId)
{
    // A result below 1 counts as not written. The capture copies the parameters; using a member in
    // here would also capture the notifier and read it on the worker.
    return write("assignMember", Reload::everything, schoolYearId, [=](data::RepositoryHub &hub) {
        return hub.assTeamRepository()->addPoolStudentToTeam(isCaptain, jerseyNumber, position, studentId,
                                                             teamId) >= 1;
    });
}

QFuture<bool> AssTeamsNotifier::saveMemberDetails(bool isCaptain, qint64 membershipId,
                                                  std::optional<int> jerseyNumber, const QString &position,
                                                  qint64 schoolYearId, qint64 teamId)
{
    return write("saveMemberDetails", Reload::everything, schoolYearId, [=](data::RepositoryHub &hub) {
        const auto repo = hub.assTeamRepository();
        // The armband and the details land together.
        return hub.databaseHelper().database()->transactionResult<bool>([&](data::Database &) {
            // setCaptain is called only to give the armband. updateMember gets isCaptain in both
            // cases, so taking the armband away rests on it alone.
            if (isCaptain)
                repo->setCaptain(membershipId, teamId);
            return repo->updateMember(isCaptain, membershipId, jerseyNumber, position);
        });
    });
}

// Unlike write, it yields the value the work returned and does not wait for the reload: the future
// finishes while loadData is still running. isLoading is set only from loadData on, not during the
// work itself.
template <typename T, typename Work>
QFuture<std::optional<T>> AssTeamsNotifier::saveStudents(const char *operation, Work work)
{
    const QString name = QString::fromLatin1(operation);
    QFuture<T> saved = m_hub->run(work);
    return platform::onContext(saved, this).then([this, name](QFuture<T> f) {
        try {
            T result = f.result();
            if (m_mutations)
                m_mutations->notifyLocalMutation();
            loadData();
            return std::optional<T>(std::move(result));
        } catch (const std::exception &e) {
            logFailure(name, platform::errorText(e));
        } catch (...) {
            logFailure(name, QStringLiteral("erreur inconnue"));
        }
        fail(QStringLiteral("❌ Erreur lors de l'enregistrement"));
        return std::optional<T>();
    });
}

QFuture<std::optional<data::StudentUpsertResult>>
AssTeamsNotifier::saveManualStudent(const data::StudentRecord &record)
{
    return saveStudents<data::StudentUpsertResult>("saveManualStudent", [record](data::RepositoryHub &hub) {
        const data::StudentUpsertResult r = hub.studentRepository()->upsertStudentByIdentity(record);
        // Throwing sends a missing id down the failure path of saveStudents, which sets the
        // message and yields nothing.
        if (r.studentId < 1)
            throw std::runtime_error("student upsert returned no id");
        return r;
    });
}

// One bad record undoes the whole list, so an empty result means that none of it was stored.
QFuture<std::optional<AssImportResult>>
AssTeamsNotifier::importStudents(const QList<data::StudentRecord> &records, std::optional<qint64> classId)
{
    return saveStudents<AssImportResult>("importStudents", [records, classId](data::RepositoryHub &hub) {
        return importStudentRecords(hub, records, classId);
    });
}

// Only reads, and leaves the state alone: no loading flag, no message, no signal. A failure yields
// no value, which callers must not take for 0, as the count is then unknown.
QFuture<std::optional<int>> AssTeamsNotifier::countInOtherClass(const QList<data::StudentRecord> &records,
                                                                qint64 classId)
{
    QFuture<int> read = m_hub->run([records, classId](data::RepositoryHub &hub) {
        return association::countInOtherClass(hub, records, classId);
    });
    return platform::onContext(read, this).then([](QFuture<int> f) {
        try {
            return std::optional<int>(f.result());
        } catch (const std::exception &e) {
            logFailure(QStringLiteral("countInOtherClass"), platform::errorText(e));
        }
        return std::optional<int>();
    });
}

} // namespace zoz::association

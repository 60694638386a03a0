#pragma once

#include "association/AssStudentImport.h"
#include "domain/association/AssDirectory.h"
#include "domain/association/AssTeam.h"

#include <QFuture>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::association {

struct AssState
{
    QList<AssTeam> teams;
    std::optional<AssTeam> selectedTeam;
    // Every membership of the year's teams, by student name.
    QList<AssTeamMember> yearMembers;
    // The selected team's, captain first.
    QList<AssTeamMember> selectedTeamMembers;
    bool isLoading = false;
    // The last failure, in French (the details are in the log).
    std::optional<QString> errorText;
    QString searchText;
    QString filter = QStringLiteral("ALL");
};

// The association's teams and memberships, and what its screen lists of the school's students.
// Each operation hands one unit of work to the database worker (the reads after a write go with
// it) and then replaces the state whole and emits changed(). Actions never fail to their caller:
// they answer false or none and set errorText. Every successful write is reported to the
// mutation port once.
class AssTeamsNotifier : public QObject
{
    Q_OBJECT
public:
    explicit AssTeamsNotifier(QObject *parent = nullptr, data::RepositoryHub *hub = nullptr,
                              app::LocalMutationPort *mutations = nullptr);

    const AssState &state() const { return m_state; }
    // The screen's lists, from the last loadData().
    const AssDirectory &directory() const { return m_directory; }
    // The active school year; 0 until a load read it (writes are then refused).
    qint64 schoolYearId() const { return m_schoolYearId; }
    // Set when loadData() could not read the screen's lists.
    std::optional<QString> loadError() const { return m_loadError; }
    QHash<qint64, QList<AssTeamMember>> membershipsByStudent() const;

    // Reads nothing but reads everything: the active year, every class, every student, the pool,
    // the year's teams and memberships, and the selected team's members.
    QFuture<void> loadData();
    QFuture<void> loadTeams(qint64 schoolYearId);
    // None keeps the selection and empties its members.
    QFuture<void> loadTeamMembers(const std::optional<AssTeam> &team);
    void clearSelectedTeam();

    QFuture<std::optional<AssTeam>> createTeam(const QString &name, const QString &notes, qint64 schoolYearId,
                                               const QString &sport);
    QFuture<bool> deleteTeam(qint64 teamId, qint64 schoolYearId);
    QFuture<bool> removeMember(qint64 membershipId, qint64 schoolYearId);
    // A negative student id is a pool student, in either form. Reloads the screen's lists too.
    QFuture<bool> assignMember(bool isCaptain, std::optional<int> jerseyNumber, const QString &position,
                               qint64 schoolYearId, qint64 studentId, qint64 teamId);
    QFuture<bool> saveMemberDetails(bool isCaptain, qint64 membershipId, std::optional<int> jerseyNumber,
                                    const QString &position, qint64 schoolYearId, qint64 teamId);

    // Students added by hand or imported: one transaction, reported once, then loadData(). None
    // on failure (errorText set, details logged).
    QFuture<std::optional<data::StudentUpsertResult>> saveManualStudent(const data::StudentRecord &record);
    QFuture<std::optional<AssImportResult>> importStudents(const QList<data::StudentRecord> &records,
                                                           std::optional<qint64> classId);
    // How many of the records are students of another class than classId (none when unread).
    QFuture<std::optional<int>> countInOtherClass(const QList<data::StudentRecord> &records, qint64 classId);

    struct Snapshot;

Q_SIGNALS:
    void changed();

private:
    enum class Reload { teams, everything };
    template <typename Write>
    QFuture<bool> write(const char *operation, Reload reload, qint64 schoolYearId, Write writeFn);
    template <typename T, typename Work>
    QFuture<std::optional<T>> saveStudents(const char *operation, Work work);
    void apply(const Snapshot &snapshot);
    void setState(AssState state);
    void fail(const QString &text);

    data::RepositoryHub *m_hub;
    app::LocalMutationPort *m_mutations;
    AssState m_state;
    AssDirectory m_directory;
    qint64 m_schoolYearId = 0;
    std::optional<QString> m_loadError;
};

} // namespace zoz::association

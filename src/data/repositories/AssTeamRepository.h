#pragma once

#include "domain/association/AssTeam.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::data {

class Database;
class DatabaseHelper;

// The school-sports association's teams, members and student pool (ass_team, ass_team_member,
// ass_student_pool); reaches the connection through DatabaseHelper at every call. Nothing is
// caught: every failure reaches the caller. A write of several rows runs in one transaction.
class AssTeamRepository
{
public:
    explicit AssTeamRepository(DatabaseHelper &helper)
        : m_helper(helper)
    {}

    DatabaseHelper &databaseHelper() const { return m_helper; }

    // By team name; a team without members counts 0.
    QList<association::AssTeam> getTeamsWithMemberCount(qint64 schoolYearId);
    // Every membership of the year's teams, by student name.
    QList<association::AssTeamMember> getMembersBySchoolYear(qint64 schoolYearId);
    // The captain first, then by student name.
    QList<association::AssTeamMember> getTeamMembers(qint64 teamId);
    // Every pool row, of every school year, in the table's order.
    QList<association::AssPoolStudent> getPoolStudents();

    // Name, sport and notes trimmed (empty notes stored as the empty text); the new id.
    qint64 createTeam(const QString &name, const QString &notes, qint64 schoolYearId, const QString &sport);
    // The memberships go with the team.
    bool deleteTeam(qint64 teamId);

    // Puts the student in the team, or updates his membership there; a negative id names a pool
    // row in either form (resolvePoolStudent). A jersey number not given keeps the stored one.
    // Gives the membership id.
    qint64 addPoolStudentToTeam(bool isCaptain, std::optional<int> jerseyNumber, const QString &position,
                                qint64 studentId, qint64 teamId);
    // The student that is the pool row's person: the same Massar code, else the same name and
    // birth date when neither has a code, else a new student of the archived class "Vivier ASS".
    // Throws when no pool row has that id. Runs inside the caller's transaction.
    static qint64 resolvePoolStudent(Database &db, qint64 poolId, qint64 teamId);

    // Position trimmed; a jersey number not given keeps the stored one. True when a row changed.
    bool updateMember(bool isCaptain, qint64 membershipId, std::optional<int> jerseyNumber,
                      const QString &position);
    // The armband moves to the membership, in one transaction; false (and nothing changed) when
    // the membership is not one of the team's.
    bool setCaptain(qint64 membershipId, qint64 teamId);
    bool deleteMember(qint64 membershipId);

private:
    DatabaseHelper &m_helper;
};

} // namespace zoz::data

#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::association {

// An association team of a school year, with how many members it has.
struct AssTeam
{
    qint64 id = 0;
    QString name;
    QString sport;
    int memberCount = 0;

    // Strict on id and school_year_id (integers) and on created_at (a date when present); throws
    // data::rows::RowError.
    static AssTeam fromRow(const QVariantMap &row);

    bool operator==(const AssTeam &) const = default;
};

// One membership of a team, with the student read from the joined columns.
struct AssTeamMember
{
    qint64 id = 0;
    qint64 teamId = 0;
    qint64 studentId = 0;
    std::optional<QString> position;
    std::optional<int> jerseyNumber;
    bool isCaptain = false;
    data::StudentRecord student;

    // Strict on id, team_id and student_id and on joined_at (a date when present); throws
    // data::rows::RowError.
    static AssTeamMember fromRow(const QVariantMap &row);

    bool operator==(const AssTeamMember &) const = default;
};

// A row of the school's pool of students from classes the teacher does not teach.
struct AssPoolStudent
{
    qint64 id = 0;
    std::optional<QString> massarCode;
    QString name;
    std::optional<QString> gender;
    std::optional<QString> birthDate;
    std::optional<QString> className;
    std::optional<QString> level;
    std::optional<qint64> schoolYearId;

    static AssPoolStudent fromRow(const QVariantMap &row);

    bool operator==(const AssPoolStudent &) const = default;
};

// A pool row listed among the association's students carries -(100000 + pool id); the talent
// ranking gives minus the pool id. Both forms decode to the pool id; a positive id is none.
qint64 poolStudentId(qint64 poolId);
std::optional<qint64> decodePoolId(qint64 studentId);

} // namespace zoz::association

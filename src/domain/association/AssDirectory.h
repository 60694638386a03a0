#pragma once

#include "domain/association/AssTeam.h"
#include "domain/school/StudentRecord.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

namespace zoz::association {

// Everything the association screen lists of the school's students: the teacher's students
// (those that look like one person shown once), then the pool rows not already among them.
struct AssDirectory
{
    // By name; pool rows carry poolStudentId() and a negative class key.
    QList<data::StudentRecord> students;
    // Every class by id, then one key per pool class from -100 down.
    QMap<qint64, QString> classNames;
    // A student shown under another one's row: his id -> the shown student's id.
    QHash<qint64, qint64> shownAs;
};

// The key under which students are taken for one person: the class and a Massar code of at least
// six letters and digits, else the class, the name and the birth date.
QString studentDedupKey(const data::StudentRecord &student);

// Builds the list without changing anything stored: a student whose class no longer exists is
// listed without a class, a duplicate is listed once (the first in name order).
AssDirectory buildDirectory(const QList<data::StudentRecord> &studentsByName,
                            const QMap<qint64, QString> &classNames, const QList<AssPoolStudent> &pool);

// The memberships of each listed student, his duplicates' ones with his, in the order given.
QHash<qint64, QList<AssTeamMember>> membershipsByStudent(const QList<AssTeamMember> &yearMembers,
                                                         const QHash<qint64, qint64> &shownAs);

} // namespace zoz::association

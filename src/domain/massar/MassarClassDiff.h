#pragma once

#include "domain/massar/StudentFileParser.h"
#include "domain/school/StudentIdentity.h"
#include "domain/school/StudentRecord.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace zoz::massar {

// One sheet row placed by the comparison with a stored class.
struct MassarStudentMatch
{
    std::optional<qint64> studentId; // none for a newcomer
    QString name;                    // the row's, else the stored one
    std::optional<QString> massarCode;
    QString gender = QStringLiteral("M"); // the row's when it names one, else the stored one
    std::optional<QString> birthDate;
    std::optional<QString> numero;
    std::optional<qint64> formerClassroomId; // transferred only; none from no class
    std::optional<QString> formerClassName;  // transferred only; "Classe inconnue" without one
    int row = -1;                            // the sheet row, from 0

    bool operator==(const MassarStudentMatch &) const = default;
};

// A sheet compared with a stored class: every row kept, transferred or new, and the class's
// students that no row matched.
struct MassarClassDiff
{
    QList<MassarStudentMatch> kept;
    QList<MassarStudentMatch> transferred;
    QList<MassarStudentMatch> newcomers;
    QList<data::StudentRecord> struckOff;

    bool operator==(const MassarClassDiff &) const = default;
};

using data::isRealMassarCode;
using data::massarCodeKey;

// Where the class's other students may come from: the students of the other classes of the same
// school year and those of no class, with the names of those classes.
struct SchoolYearStudents
{
    QList<data::StudentRecord> students;
    QHash<qint64, QString> classNames;
};

// Matches each row to at most one stored student by data::isSameStudent, the class's students
// first: each student answers one row, so namesakes stay two students. A gender the row does
// not give keeps the stored one.
MassarClassDiff matchClassRows(const QList<StudentListRow> &rows, qint64 classroomId,
                               const QList<data::StudentRecord> &classStudents,
                               const SchoolYearStudents &year);

// Whether applying the difference deletes a student row (struck off, or merged into a copy).
bool deletesStudents(const MassarClassDiff &diff);

} // namespace zoz::massar

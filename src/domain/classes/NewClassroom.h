#pragma once

#include "domain/massar/StudentFileParser.h"
#include "domain/school/ScheduleSlot.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::classes {

// A class as the creation form describes it: its fields, its weekly slots (day, start and end
// only) and the students read from a list. The screen adds its school year.
struct NewClassroom
{
    QString name;
    QString level;
    std::optional<qint64> classNumber;
    std::optional<QString> colorHex;
    QList<data::ScheduleSlot> slots;
    QList<massar::StudentListRow> students;
    qint64 schoolYearId = 0;

    bool operator==(const NewClassroom &) const = default;
};

// A weekly slot of the form: a day and two times, nothing stored yet.
data::ScheduleSlot weeklySlot(const QString &day, const QString &start, const QString &end);

// A student of the list as a row of the new class: name, numero, Massar code and birth date as
// read, "M" when no gender was read, not exempted.
data::StudentRecord studentOfNewClass(const massar::StudentListRow &row, qint64 classroomId);

} // namespace zoz::classes

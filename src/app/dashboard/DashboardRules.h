#pragma once

#include "app/ports/AccountIdentity.h"
#include "app/widgets/CardGrid.h"
#include "domain/school/Classroom.h"
#include "domain/school/ProfessorProfile.h"
#include "domain/school/ScheduleSlot.h"
#include "domain/school/StudentRecord.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace zoz::app::dashboard {

// Head counts and the search read genders through the one shared reader.
bool isBoyGender(const std::optional<QString> &gender);
bool isGirlGender(const std::optional<QString> &gender);

// "Lundi" ... "Dimanche".
QString weekdayName(const QDate &date);
// "Bonjour" before noon, "Bon après-midi" until 17 h, "Bonsoir" from 18 h.
QString greeting(int hour);
// "Prof. " and the last name, else the first name; without either, the first word of the name
// typed at sign-up; "Professeur" without any name.
QString teacherLabel(const std::optional<data::ProfessorProfile> &profile,
                     const std::optional<AccountIdentity> &account = std::nullopt);
// "3 classes", "1 classe", "0 classe".
QString classCountText(int count);

// Minutes of a start time for sorting; a blank or unreadable time sorts last.
inline constexpr int kNoStartMinutes = 999999;
int slotStartMinutes(const std::optional<QString> &start);
// "08:30 - 10:30", one of the two when the other is blank, "--:--" without either.
QString slotTimeText(const std::optional<data::ScheduleSlot> &slot);

// The class's slot of that day, else its first slot, else none.
std::optional<data::ScheduleSlot> todaySlotOf(const QList<data::ScheduleSlot> &slots, const QString &day);
// The classes with a slot on that day, by the start time of that slot, then by name.
QList<data::Classroom> todayClassrooms(const QList<data::Classroom> &classrooms,
                                       const QHash<qint64, QList<data::ScheduleSlot>> &slotsByClassroom,
                                       const QString &day);

struct StudentFilter
{
    QString query;
    std::optional<QString> level;  // "1AC" ... "2BAC"
    std::optional<QString> gender; // "M" or "F"

    bool isActive() const { return !query.trimmed().isEmpty() || level || gender; }
};

// Whether a student of one of the listed classes passes the filter; name or Massar code match
// the query, the numero does not.
bool filterStudents(const data::StudentRecord &student, const QHash<qint64, data::Classroom> &classroomsById,
                    const StudentFilter &filter);

// The grid of today's classes: 4 columns from 900, 3 from 600, else 2 of ratio 1.05.
const QList<GridRule> &todayGridRules();
inline constexpr int kTodayGridSpacing = 10;

} // namespace zoz::app::dashboard

#pragma once

#include "domain/school/ProfessorProfile.h"

#include <QList>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

class Database;
class DatabaseHelper;

// The teacher's profile (the first row of professor_profile) and the weekly timetable of a school
// year; reaches the connection through DatabaseHelper at every call. Errors reach the caller.
class ProfessorRepository
{
public:
    explicit ProfessorRepository(DatabaseHelper &helper);

    std::optional<ProfessorProfile> getProfessorProfile();
    // Updates the first row whatever id the profile carries, else inserts it.
    bool saveProfessorProfile(const ProfessorProfile &profile);

    // The one read of professor_profile: its first row, every column, on the connection given
    // (call it on the database worker). Strict reads with ProfessorProfile::fromRow, lenient with
    // fromRowLenient; nothing when the table is empty. Throws SqlError (and RowError when strict).
    enum class Check { Strict, Lenient };
    static std::optional<ProfessorProfile> readProfile(Database &db, Check check = Check::Strict);
    // The account's identity over the first row: names and e-mail always, the establishment,
    // phone and direction where the identity knows them; without a row, a new one with the
    // subject "EPS" and empty texts for what is not known. Throws SqlError.
    static void writeIdentity(Database &db, const ProfessorProfile &identity);
    // Every slot of the year's non-archived classes with classroom_name, classroom_level and
    // classroom_color, Monday to Saturday, then by start time.
    QList<QVariantMap> getScheduleBySchoolYear(qint64 schoolYearId);
    bool addScheduleSlot(qint64 classroomId, qint64 schoolYearId, const QString &day,
                         const QString &startTime, const QString &endTime);
    bool updateScheduleSlot(qint64 slotId, const QString &day, const QString &startTime,
                            const QString &endTime);
    bool deleteScheduleSlot(qint64 slotId);

private:
    DatabaseHelper &m_helper;
};

} // namespace zoz::data

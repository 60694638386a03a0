#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {
class Database;
struct Cycle;
} // namespace zoz::data

namespace zoz::classes {

struct ExemptedStudentEntry;
struct NamedClass;

// The reads the class forms run before a write. Each throws data::SqlError on failure.

// Every weekly slot of every class of the active school year that is not archived, with the
// keys id, classroom_id, day_of_week, start_time, end_time and classroom_name.
QList<QVariantMap> activeScheduleRows(data::Database &db);

// The colour of every class of the active school year that is not archived: color_hex, else
// color, else none.
QList<std::optional<QString>> usedClassColors(data::Database &db);

// Students marked exempted whose class row exists (every school year, archived classes too):
// the list and its count read the same set.
qint64 exemptedStudentCount(data::Database &db);
QList<ExemptedStudentEntry> exemptedStudents(data::Database &db);

// The certificate of a student's medical record, the record made when missing. The path is
// written only when writePath is set (none clears it).
struct CertificateUpdate
{
    bool provided = false;
    bool writePath = false;
    std::optional<QString> path{};
};
void saveCertificate(data::Database &db, qint64 studentId, const CertificateUpdate &update);

// Sets the class's color and color_hex; an older table without color_hex gets color alone, and
// a second failure is let go (the slot is still written).
void setClassColor(data::Database &db, qint64 classroomId, const QString &hex);

// The classes of one school year with their archived flag, for the one name rule: a name is
// unique within its year, so last year's classes never block this year's names. A class without
// a year counts as year 0.
QList<NamedClass> namedClasses(data::Database &db, qint64 schoolYearId);
// The same for the school year of an existing class (none when the class does not exist).
QList<NamedClass> namedClassesBeside(data::Database &db, qint64 classroomId);

// The cycles of the class and the cycles of its school year that belong to no class, by number
// then id; a missing number or semester is 1, a missing sport "" and a missing type "collective".
QList<data::Cycle> hubCycles(data::Database &db, qint64 classroomId, qint64 schoolYearId);

// The gender of each student of the class (none when unset), read as the student rows read it.
QList<std::optional<QString>> classGenders(data::Database &db, qint64 classroomId);

} // namespace zoz::classes

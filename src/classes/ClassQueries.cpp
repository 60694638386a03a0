/*
 * Runs the SQL that the class forms and settings depend on: weekly slots, colours, exempted
 * students, class names, cycles and genders are read here, and certificates and colours are
 * written. Each function takes the open database, runs its statements at once and keeps no state
 * between calls. Rows come back as raw maps, small structs or domain records. Several queries
 * allow for older data, where a class id may be text, a flag may be NULL or a column may be
 * absent. The exempted list and its count share one FROM clause, so a filter changed there changes
 * both.
 */
#include "classes/ClassQueries.h"

#include "data/DatabaseSetup.h"
#include "data/sql/Database.h"
#include "data/sql/SqlError.h"
#include "domain/classes/ExemptedStudentEntry.h"
#include "domain/classes/ClassNameRule.h"
#include "domain/school/Cycle.h"
#include "domain/school/StudentRecord.h"

namespace zoz::classes {

// The inner join drops slots whose class row no longer exists, and a class whose is_archived is
// NULL passes as not archived. The second join condition compares both ids as text, so a slot
// stored with '12' still finds class 12.
QList<QVariantMap> activeScheduleRows(data::Database &db)
{
    // Class ids are matched as integers or as texts: older rows stored them as text.
    return db.query(
        QStringLiteral("SELECT cs.id, cs.classroom_id, cs.day_of_week, cs.start_time, cs.end_time, c.name AS "
                       "classroom_name "
                       "FROM class_schedule cs JOIN classroom c "
                       "ON (cs.classroom_id = c.id OR CAST(cs.classroom_id AS TEXT) = CAST(c.id AS TEXT)) "
                       "WHERE (c.is_archived = 0 OR c.is_archived IS NULL) AND c.school_year_id = ?"),
        {data::setup::ensureActiveSchoolYear(db)});
}

// Gives one entry per class in no set order. Duplicates stay in, and a class with neither colour
// column filled gives an empty optional, so the size equals the number of classes matched.
QList<std::optional<QString>> usedClassColors(data::Database &db)
{
    QList<std::optional<QString>> out;
    // Only SQL NULL or a missing key becomes "none". An empty string is still a value, so an empty
    // color_hex is returned as it is and does not fall back to color.
    const auto text = [](const QVariant &v) -> std::optional<QString> {
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        return v.toString();
    };
    for (const QVariantMap &row :
         db.query(QStringLiteral("SELECT color, color_hex FROM classroom "
                                 "WHERE (is_archived = 0 OR is_archived IS NULL) AND school_year_id = ?"),
                  {data::setup::ensureActiveSchoolYear(db)})) {
        std::optional<QString> hex = text(row.value(QStringLiteral("color_hex")));
        out.append(hex ? hex : text(row.value(QStringLiteral("color"))));
    }
    return out;
}

namespace {

// A student whose class row is gone is neither listed nor counted.
constexpr auto kExemptedFrom = "FROM student s JOIN classroom c ON c.id = s.classroom_id "
                               "WHERE s.is_exempted = 1 AND s.classroom_id IS NOT NULL";

} // namespace

qint64 exemptedStudentCount(data::Database &db)
{
    const data::Rows rows =
        db.query(QStringLiteral("SELECT COUNT(*) as cnt ") + QString::fromLatin1(kExemptedFrom));
    // COUNT gives a row even when no student matches; the empty test only keeps first() from being
    // called on an empty list.
    return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("cnt")).toLongLong();
}

QList<ExemptedStudentEntry> exemptedStudents(data::Database &db)
{
    // The medical record is read through scalar subqueries rather than a join, so a student with
    // two records still gives one row and the list stays as long as exemptedStudentCount says. A
    // student without a record is listed too, with NULL in both certificate columns.
    const data::Rows rows = db.query(
        QStringLiteral("SELECT s.id, s.name, s.massar_code, s.gender, s.birth_date, s.classroom_id, "
                       "c.name AS class_name, c.level AS class_level, "
                       "(SELECT m.has_medical_certificate FROM student_medical_record m "
                       "WHERE m.student_id = s.id LIMIT 1) AS has_medical_certificate, "
                       "(SELECT m.certificate_path FROM student_medical_record m "
                       "WHERE m.student_id = s.id LIMIT 1) AS certificate_path ") +
        QString::fromLatin1(kExemptedFrom) + QStringLiteral(" ORDER BY c.level ASC, c.name ASC, s.name ASC"));
    QList<ExemptedStudentEntry> out;
    out.reserve(rows.size());
    // The second argument is the 1-based position in the sorted list: out holds 0 entries before
    // the first row, giving 1, and 2 before the third, giving 3. The number therefore follows the
    // ORDER BY and is not stored anywhere.
    for (const QVariantMap &row : rows)
        out.append(ExemptedStudentEntry::fromRow(row, int(out.size()) + 1));
    return out;
}

// Looks for an existing record first, then updates or inserts. With writePath off, the stored path
// is left alone whatever update.path holds.
void saveCertificate(data::Database &db, qint64 studentId, const CertificateUpdate &update)
{
    // An empty optional becomes an invalid QVariant, which is bound as NULL; this is how a path
    // gets cleared.
    const QVariant path = update.path ? QVariant(*update.path) : QVariant();
    const data::Rows found = db.query(
        QStringLiteral("SELECT id FROM student_medical_record WHERE student_id = ? LIMIT 1"), {studentId});
    // The update matches on student_id, not on the id just found, so if a student has several
    // records they all receive the same values.
    if (!found.isEmpty()) {
        if (update.writePath)
            db.execute(QStringLiteral("UPDATE student_medical_record SET has_medical_certificate = ?, "
                                      "certificate_path = ? WHERE student_id = ?"),
                       {update.provided ? 1 : 0, path, studentId});
        else
            db.execute(
                QStringLiteral(
                    "UPDATE student_medical_record SET has_medical_certificate = ? WHERE student_id = ?"),
                {update.provided ? 1 : 0, studentId});
        return;
    }
    QVariantMap values{{QStringLiteral("student_id"), studentId},
                       {QStringLiteral("has_medical_certificate"), update.provided ? 1 : 0}};
    // Without writePath the column is left out of the insert, so the new record takes the table's
    // own default for it.
    if (update.writePath)
        values.insert(QStringLiteral("certificate_path"), path);
    db.insert(QStringLiteral("student_medical_record"), values);
}

void setClassColor(data::Database &db, qint64 classroomId, const QString &hex)
{
    try {
        db.execute(QStringLiteral("UPDATE classroom SET color = ?, color_hex = ? WHERE id = ?"),
                   {hex, hex, classroomId});
    } catch (const data::SqlError &) {
        try {
            db.execute(QStringLiteral("UPDATE classroom SET color = ? WHERE id = ?"), {hex, classroomId});
        } catch (const data::SqlError &) {
        }
    }
}

// Archived classes are returned as well, flagged, and a NULL flag reads as 0, so not archived. The
// year goes through COALESCE, so passing 0 finds the classes that have no year.
QList<NamedClass> namedClasses(data::Database &db, qint64 schoolYearId)
{
    QList<NamedClass> out;
    const data::Rows rows = db.query(
        QStringLiteral("SELECT id, name, is_archived FROM classroom WHERE COALESCE(school_year_id, 0) = ?"),
        {schoolYearId});
    for (const QVariantMap &row : rows)
        out.append({row.value(QStringLiteral("id")).toLongLong(),
                    row.value(QStringLiteral("name")).toString(),
                    row.value(QStringLiteral("is_archived")).toLongLong() != 0});
    return out;
}

// Reads the class's year, then lists that year, so the class itself is part of the result. The
// COALESCE matches the one in namedClasses: a class without a year gives 0 and is listed beside
// the others without one.
QList<NamedClass> namedClassesBeside(data::Database &db, qint64 classroomId)
{
    const data::Rows rows =
        db.query(QStringLiteral("SELECT COALESCE(school_year_id, 0) AS year FROM classroom WHERE id = ?"),
                 {classroomId});
    if (rows.isEmpty())
        return {};
    return namedClasses(db, rows.first().value(QStringLiteral("year")).toLongLong());
}

// Both halves are sought by the class index: the year's index would read every class's cycles.
QList<data::Cycle> hubCycles(data::Database &db, qint64 classroomId, qint64 schoolYearId)
{
    QList<data::Cycle> out;
    // The class id is bound both as a number and as text, for example 12 and '12', to find either
    // stored form. The plus sign before school_year_id keeps that term from using an index on the
    // column; removing it leaves the rows the same but may change the query plan.
    const data::Rows rows = db.query(
        QStringLiteral(
            "SELECT id, COALESCE(school_year_id, 0) AS school_year_id, CAST(classroom_id AS INTEGER) AS "
            "classroom_id, COALESCE(cycle_number, 1) AS cycle_number, "
            "COALESCE(semester, 1) AS semester, COALESCE(sport_name, '') AS sport_name, "
            "COALESCE(sport_type, 'collective') AS sport_type, created_at FROM cycle "
            "WHERE classroom_id IN (?, ?) OR (classroom_id IS NULL AND +school_year_id = ?) "
            "ORDER BY cycle_number ASC, id ASC"),
        {classroomId, QString::number(classroomId), schoolYearId});
    for (const QVariantMap &row : rows)
        out.append(data::Cycle::fromRow(row));
    return out;
}

QList<std::optional<QString>> classGenders(data::Database &db, qint64 classroomId)
{
    QList<std::optional<QString>> out;
    // A class id an older release stored as text is the class too.
    for (const QVariantMap &row :
         db.query(QStringLiteral("SELECT id, classroom_id, gender FROM student WHERE classroom_id = ? OR "
                                 "classroom_id = ?"),
                  {classroomId, QString::number(classroomId)})) {
        // The row is parsed like any student record and its class id compared again, so a row
        // counts only if the parsed record also places the student in this class.
        const data::StudentRecord student = data::studentFromRow(row);
        if (student.classroomId == classroomId)
            out.append(student.gender);
    }
    return out;
}

} // namespace zoz::classes

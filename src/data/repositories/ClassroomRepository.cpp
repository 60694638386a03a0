/*
 * Manages classes together with their weekly slots and their observations. Class reads go through
 * readClassrooms, which puts one shared counting SELECT in front of the WHERE and GROUP BY tail
 * its caller supplies. Deleting a class and replacing its schedule take several writes, so each
 * runs in a transaction inside guarded: the exception first undoes the writes, then becomes the
 * failure result. Class ids may be stored as integers or as text in dependent rows, which shapes
 * both the counting join and the delete.
 */
#include "data/repositories/ClassroomRepository.h"

#include "data/DependentTables.h"
#include "data/repositories/RepositorySupport.h"
#include "data/sql/Database.h"

namespace zoz::data {

using repo::guarded;

namespace {

// The LEFT JOIN keeps classes without students, whose three counts are then 0. Genders are matched
// loosely: 'M', 'Garçon', 'f' and NULL give 4 students, 2 boys and 1 girl, so boys and girls need
// not add up to the total. A tail must group by c.id, otherwise the aggregates fold all classes
// into one row. The final space separates this text from the tail.
const QString kWithCounts = QStringLiteral(
    "SELECT c.*, COUNT(s.id) AS student_count, "
    "SUM(CASE WHEN UPPER(s.gender) = 'M' OR LOWER(s.gender) LIKE '%gar%' THEN 1 ELSE 0 END) AS boy_count, "
    "SUM(CASE WHEN UPPER(s.gender) = 'F' OR LOWER(s.gender) LIKE '%fil%' THEN 1 ELSE 0 END) AS girl_count "
    "FROM classroom c LEFT JOIN student s ON (s.classroom_id = c.id OR s.classroom_id = CAST(c.id AS "
    "TEXT)) ");

} // namespace

ClassroomRepository::ClassroomRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{}

// The shared head has no placeholders, so args bind to those of the tail alone, in order.
// Exceptions pass through; the public methods call this inside guarded.
QList<Classroom> ClassroomRepository::readClassrooms(const QString &tail, const QVariantList &args)
{
    QList<Classroom> out;
    for (const Row &row : m_db->query(kWithCounts + tail, args))
        out.append(Classroom::fromRow(row));
    return out;
}

QList<Classroom> ClassroomRepository::getClassroomsBySchoolYear(qint64 schoolYearId)
{
    // Flattens a failed read into an empty list. Callers that must tell the two apart use
    // findClassroomsBySchoolYear.
    return findClassroomsBySchoolYear(schoolYearId).value_or(QList<Classroom>());
}

std::optional<QList<Classroom>> ClassroomRepository::findClassroomsBySchoolYear(qint64 schoolYearId)
{
    return guarded(
        QStringLiteral("Error fetching classrooms by school year: "), std::optional<QList<Classroom>>(), [&] {
            // The list is wrapped even when empty, so a year without classes gives an optional
            // holding an empty list, and only a failure gives an empty optional.
            return std::optional(
                readClassrooms(QStringLiteral("WHERE c.school_year_id = ? AND c.is_archived = 0 GROUP BY "
                                              "c.id ORDER BY c.name ASC"),
                               {schoolYearId}));
        });
}

std::optional<Classroom> ClassroomRepository::getClassroomById(qint64 id)
{
    return guarded(QStringLiteral("Error fetching classroom: "), std::optional<Classroom>(),
                   [&]() -> std::optional<Classroom> {
                       // GROUP BY matters even for a single id: without it an aggregate query
                       // returns one row of NULLs and zero counts for an unknown id, and the
                       // isEmpty test below would never see a missing class.
                       const QList<Classroom> found =
                           readClassrooms(QStringLiteral("WHERE c.id = ? GROUP BY c.id LIMIT 1"), {id});
                       if (found.isEmpty())
                           return std::nullopt;
                       return found.first();
                   });
}

QList<Classroom> ClassroomRepository::getAllClassrooms()
{
    return guarded(QStringLiteral("Error fetching all classrooms: "), QList<Classroom>(), [&] {
        return readClassrooms(QStringLiteral("WHERE c.is_archived = 0 GROUP BY c.id ORDER BY c.name ASC"),
                              {});
    });
}

qint64 ClassroomRepository::createClassroom(const QString &name, const QString &level, qint64 schoolYearId,
                                            const QString &colorHex, std::optional<qint64> classNumber)
{
    return guarded(QStringLiteral("Error creating classroom: "), qint64(-1), [&] {
        // Only a null colour takes the default; an empty, non-null string is stored as given.
        const QString color = colorHex.isNull() ? QStringLiteral("#2563EB") : colorHex;
        // The colour goes into both color and color_hex, as in updateClassroom, so that readers of
        // either column see the same value.
        return m_db->insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                          {QStringLiteral("level"), level},
                                                          {QStringLiteral("class_number"),
                                                           classNumber ? QVariant(*classNumber) : QVariant()},
                                                          {QStringLiteral("school_year_id"), schoolYearId},
                                                          {QStringLiteral("is_archived"), 0},
                                                          {QStringLiteral("color"), color},
                                                          {QStringLiteral("color_hex"), color}});
    });
}

bool ClassroomRepository::updateClassroom(qint64 id, const QString &name, const QString &level,
                                          const QString &colorHex)
{
    return guarded(QStringLiteral("Error updating classroom: "), false, [&] {
        // False covers both a failure and an id that matches no row. No default colour is applied
        // here, unlike in createClassroom, and the school year, class number and archive flag are
        // left alone.
        return m_db->update(QStringLiteral("classroom"),
                            {{QStringLiteral("name"), name},
                             {QStringLiteral("level"), level},
                             {QStringLiteral("color"), colorHex},
                             {QStringLiteral("color_hex"), colorHex}},
                            QStringLiteral("id = ?"), {id}) > 0;
    });
}

bool ClassroomRepository::deleteClassroom(qint64 id)
{
    return guarded(QStringLiteral("Error deleting classroom: "), false, [&] {
        // Two values for the two placeholders of "?, ?" below; the list and the placeholder text
        // must change together.
        const QVariantList both{id, repo::idText(id)};
        m_db->transaction([&](Database &tx) {
            // Class ids are matched as integers or as texts: older rows stored them as text.
            dependents::removeDependents(tx, dependents::Owner::Classroom, QStringLiteral("?, ?"), both);
            // The class row goes last, after everything that refers to it. The number of removed
            // rows is not checked, so an id without a class also ends in true.
            tx.remove(QStringLiteral("classroom"), QStringLiteral("id = ?"), {id});
        });
        return true;
    });
}

QList<ScheduleSlot> ClassroomRepository::getAllSchedules()
{
    return guarded(QStringLiteral("Error fetching all schedules: "), QList<ScheduleSlot>(), [&] {
        QList<ScheduleSlot> out;
        // The inner join supplies the class name and drops slots whose class no longer exists or
        // is archived.
        for (const Row &row :
             m_db->query(QStringLiteral("SELECT cs.*, c.name as classroom_name FROM class_schedule cs "
                                        "JOIN classroom c ON cs.classroom_id = c.id "
                                        "WHERE c.is_archived = 0 ORDER BY cs.day_of_week, cs.start_time")))
            out.append(ScheduleSlot::fromRow(row));
        return out;
    });
}

QList<ScheduleSlot> ClassroomRepository::getClassroomSchedule(qint64 classroomId)
{
    return guarded(QStringLiteral("Error fetching classroom schedule: "), QList<ScheduleSlot>(), [&] {
        QList<ScheduleSlot> out;
        // Sorting by id gives the slots back in the order in which saveClassroomSchedule inserted
        // them, provided ids ascend with insertion. Unlike getAllSchedules, this also serves
        // archived classes.
        for (const Row &row : m_db->query(
                 QStringLiteral("SELECT * FROM class_schedule WHERE classroom_id = ? ORDER BY id ASC"),
                 {classroomId}))
            out.append(ScheduleSlot::fromRow(row));
        return out;
    });
}

bool ClassroomRepository::saveClassroomSchedule(qint64 classroomId, const QList<ScheduleSlot> &slots,
                                                std::optional<qint64> schoolYearId)
{
    return guarded(QStringLiteral("Error saving classroom schedule: "), false, [&] {
        m_db->transaction([&](Database &tx) {
            // Must come before the inserts, since it would remove the new slots as well. With an
            // empty list it is the only write, and the class ends up with no schedule.
            tx.remove(QStringLiteral("class_schedule"), QStringLiteral("classroom_id = ?"), {classroomId});
            // The defaults replace absent values only; a field present but empty is stored empty.
            // The classroomId and schoolYearId parameters apply to every slot of the list.
            for (const ScheduleSlot &slot : slots)
                tx.insert(
                    QStringLiteral("class_schedule"),
                    {{QStringLiteral("classroom_id"), classroomId},
                     {QStringLiteral("school_year_id"), schoolYearId ? QVariant(*schoolYearId) : QVariant()},
                     {QStringLiteral("day_of_week"), slot.dayOfWeek.value_or(QStringLiteral("Lundi"))},
                     {QStringLiteral("start_time"), slot.startTime.value_or(QStringLiteral("08:30"))},
                     {QStringLiteral("end_time"), slot.endTime.value_or(QStringLiteral("10:30"))},
                     {QStringLiteral("notes"), slot.notes.value_or(QStringLiteral(""))}});
        });
        return true;
    });
}

QList<ClassObservation> ClassroomRepository::getClassObservations(qint64 classroomId,
                                                                  std::optional<qint64> cycleId)
{
    return guarded(QStringLiteral("Error fetching class observations: "), QList<ClassObservation>(), [&] {
        // The SQL text and args grow together: each added placeholder needs its value appended in
        // the same step.
        QString sql = QStringLiteral("SELECT * FROM class_observation WHERE classroom_id = ?");
        QVariantList args{classroomId};
        if (cycleId) {
            sql += QStringLiteral(" AND (cycle_id = ? OR cycle_id IS NULL)");
            args.append(*cycleId);
        }
        // Has to be appended after the optional filter. The id breaks ties, so of several notes
        // from one day the latest inserted comes first.
        sql += QStringLiteral(" ORDER BY observation_date DESC, id DESC");
        QList<ClassObservation> out;
        for (const Row &row : m_db->query(sql, args))
            out.append(ClassObservation::fromRow(row));
        return out;
    });
}

std::optional<ClassObservation> ClassroomRepository::addClassObservation(qint64 classroomId,
                                                                         const QString &content,
                                                                         std::optional<qint64> cycleId,
                                                                         const QString &type)
{
    return guarded(QStringLiteral("Error adding class observation: "), std::optional<ClassObservation>(),
                   [&]() -> std::optional<ClassObservation> {
                       // Filled before the insert and then used as the source of the stored
                       // values, so the returned object carries the same trimmed text and date as
                       // the row without reading it back.
                       ClassObservation o;
                       o.cycleId = cycleId;
                       o.type = type;
                       o.observationDate = repo::today();
                       o.content = content.trimmed();
                       // If the insert throws, the half-filled object is discarded and the caller
                       // gets an empty optional.
                       o.id = m_db->insert(
                           QStringLiteral("class_observation"),
                           {{QStringLiteral("classroom_id"), classroomId},
                            {QStringLiteral("cycle_id"), cycleId ? QVariant(*cycleId) : QVariant()},
                            {QStringLiteral("type"), o.type},
                            {QStringLiteral("observation_date"), o.observationDate},
                            {QStringLiteral("content"), o.content}});
                       return o;
                   });
}

bool ClassroomRepository::deleteClassObservation(qint64 id)
{
    return guarded(QStringLiteral("Error deleting class observation: "), false, [&] {
        // False means either that no observation had this id or that the delete failed; only the
        // log tells which.
        return m_db->remove(QStringLiteral("class_observation"), QStringLiteral("id = ?"), {id}) > 0;
    });
}

} // namespace zoz::data

/*
 * Reads and replaces the group memberships of a class, stored one row per member in
 * classroom_custom_group_member. Both save methods open a transaction and hand it to
 * replaceClassGroups, which clears the class and writes the new list; one of them first copies the
 * group names to the student rows. The source text goes into the rows with the members, and
 * getCustomGroupsSource reads it back from there. Public calls run inside guarded, which is given
 * a message and the value to return on failure.
 */
#include "data/repositories/CustomGroupRepository.h"

#include "data/repositories/RepositorySupport.h"
#include "data/sql/Database.h"

namespace zoz::data {

using repo::guarded;

CustomGroupRepository::CustomGroupRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{}

QList<CustomGroupMember> CustomGroupRepository::getCustomGroups(qint64 classroomId)
{
    return guarded(QStringLiteral("Error fetching custom groups for classroom %1: ").arg(classroomId),
                   QList<CustomGroupMember>(), [&] {
                       QList<CustomGroupMember> out;
                       for (const Row &row :
                            m_db->query(QStringLiteral("SELECT * FROM classroom_custom_group_member WHERE "
                                                       "classroom_id = ? ORDER BY group_index ASC, id ASC"),
                                        {classroomId}))
                           out.append(CustomGroupMember::fromMap(row));
                       return out;
                   });
}

// Two kinds of absence stay apart: no row for the class gives nullopt, a row whose group_source is
// NULL gives an empty string.
std::optional<QString> CustomGroupRepository::getCustomGroupsSource(qint64 classroomId)
{
    return guarded(QStringLiteral("Error fetching custom groups source for classroom %1: ").arg(classroomId),
                   std::optional<QString>(), [&]() -> std::optional<QString> {
                       // One row is enough, since a save writes the same source into the whole
                       // class; the highest id is the latest written.
                       const Rows rows = m_db->query(
                           QStringLiteral("SELECT group_source FROM classroom_custom_group_member "
                                          "WHERE classroom_id = ? ORDER BY id DESC LIMIT 1"),
                           {classroomId});
                       if (rows.isEmpty())
                           return std::nullopt;
                       const QVariant source = rows.first().value(QStringLiteral("group_source"));
                       return source.isNull() ? QString() : source.toString();
                   });
}

namespace {

// Runs on the caller's transaction and opens none, so the delete and the inserts stand or fall
// with whatever else the caller does there. An empty member list leaves the class without groups.
// An empty source is stored as NULL, which reads back as an empty string.
void replaceClassGroups(Database &tx, qint64 classroomId, const QList<CustomGroupMember> &members,
                        const QString &source)
{
    tx.remove(QStringLiteral("classroom_custom_group_member"), QStringLiteral("classroom_id = ?"),
              {classroomId});
    for (const CustomGroupMember &m : members)
        tx.insert(QStringLiteral("classroom_custom_group_member"),
                  {{QStringLiteral("classroom_id"), classroomId},
                   {QStringLiteral("student_id"), m.studentId},
                   {QStringLiteral("group_index"), m.groupIndex},
                   {QStringLiteral("group_name"), m.groupName},
                   {QStringLiteral("group_color_value"), m.groupColorValue},
                   {QStringLiteral("updated_at"), repo::nowIso()},
                   {QStringLiteral("group_source"), source.isEmpty() ? QVariant() : QVariant(source)}},
                  OnConflict::Replace);
}

} // namespace

bool CustomGroupRepository::saveCustomGroupsWithStudentGroups(qint64 classroomId,
                                                              const QList<CustomGroupMember> &members,
                                                              const QString &source)
{
    return guarded(QStringLiteral("Error saving groups for classroom %1: ").arg(classroomId), false, [&] {
        m_db->transaction([&](Database &tx) {
            // Updates follow list order, so for a student listed twice the later group name stays,
            // in line with the membership row that replaceClassGroups keeps. Students not in the
            // list keep their present "groupe".
            for (const CustomGroupMember &m : members)
                tx.update(QStringLiteral("student"), {{QStringLiteral("groupe"), m.groupName}},
                          QStringLiteral("id = ?"), {m.studentId});
            replaceClassGroups(tx, classroomId, members, source);
        });
        return true;
    });
}

bool CustomGroupRepository::saveCustomGroups(qint64 classroomId, const QList<CustomGroupMember> &members,
                                             const QString &source)
{
    return guarded(
        QStringLiteral("Error saving custom groups for classroom %1: ").arg(classroomId), false, [&] {
            m_db->transaction([&](Database &tx) { replaceClassGroups(tx, classroomId, members, source); });
            return true;
        });
}

} // namespace zoz::data

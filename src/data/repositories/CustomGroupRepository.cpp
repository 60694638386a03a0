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

namespace {

void replaceClassGroups(Database &tx, qint64 classroomId, const QList<CustomGroupMember> &members)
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
                   {QStringLiteral("updated_at"), repo::nowIso()}},
                  OnConflict::Replace);
}

} // namespace

bool CustomGroupRepository::saveCustomGroupsWithStudentGroups(qint64 classroomId,
                                                              const QList<CustomGroupMember> &members)
{
    return guarded(QStringLiteral("Error saving groups for classroom %1: ").arg(classroomId), false, [&] {
        m_db->transaction([&](Database &tx) {
            for (const CustomGroupMember &m : members)
                tx.update(QStringLiteral("student"), {{QStringLiteral("groupe"), m.groupName}},
                          QStringLiteral("id = ?"), {m.studentId});
            replaceClassGroups(tx, classroomId, members);
        });
        return true;
    });
}

bool CustomGroupRepository::saveCustomGroups(qint64 classroomId, const QList<CustomGroupMember> &members)
{
    return guarded(QStringLiteral("Error saving custom groups for classroom %1: ").arg(classroomId), false,
                   [&] {
                       m_db->transaction([&](Database &tx) { replaceClassGroups(tx, classroomId, members); });
                       return true;
                   });
}

} // namespace zoz::data

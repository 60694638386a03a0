#pragma once

#include "domain/school/CustomGroupMember.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zoz::data {

class Database;

// The lasting groups of a class, on the connection it was built with. Failures are logged and
// give the neutral result.
class CustomGroupRepository
{
public:
    explicit CustomGroupRepository(std::shared_ptr<Database> db);

    // By group index, then id.
    QList<CustomGroupMember> getCustomGroups(qint64 classroomId);
    // The screen that saved the class's groups (kPhysicalGroupsSource...), empty when unknown
    // (rows of older files); none when the class has no saved group or the read failed.
    std::optional<QString> getCustomGroupsSource(qint64 classroomId);
    // Replaces every membership of the class in one transaction, marked as saved by source; a
    // student listed twice keeps the later entry.
    bool saveCustomGroups(qint64 classroomId, const QList<CustomGroupMember> &members,
                          const QString &source = QString());
    // The same, and each member's group name into his student row's "groupe", in one
    // transaction: all of it lands or none of it. False (logged) on failure.
    bool saveCustomGroupsWithStudentGroups(qint64 classroomId, const QList<CustomGroupMember> &members,
                                           const QString &source = QString());

private:
    std::shared_ptr<Database> m_db;
};

} // namespace zoz::data

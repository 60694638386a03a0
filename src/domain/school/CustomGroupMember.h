#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

// A student's place in one of the lasting groups of his class.
struct CustomGroupMember
{
    std::optional<qint64> id;
    qint64 studentId = 0;
    qint64 groupIndex = 0; // from 0
    QString groupName = QStringLiteral("Groupe");
    qint64 groupColorValue = 0xFF1E88E5; // 32-bit ARGB

    // classroom_id must be an integer, student_id is required.
    static CustomGroupMember fromMap(const QVariantMap &row);

    bool operator==(const CustomGroupMember &) const = default;
};

} // namespace zoz::data

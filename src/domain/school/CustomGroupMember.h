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

// The screens that save a class's groups, as the group_source column holds them.
inline const QString kPhysicalGroupsSource = QStringLiteral("physical_groups");
inline const QString kBibGroupsSource = QStringLiteral("bibs");
inline const QString kNeedGroupsSource = QStringLiteral("need_groups");

// The title the teacher sees of the screen that saved them; empty for an unknown one.
QString customGroupSourceName(const QString &source);
// Asked before the screen `own` replaces the class's saved groups (`stored`: the source of the
// saved rows, empty when unknown, none when the class has no saved group): none when there is
// nothing to replace, they are own's or no screen is known to have made them.
std::optional<QString> replaceGroupsQuestion(const QString &own, const std::optional<QString> &stored);

} // namespace zoz::data

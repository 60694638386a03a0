/*
 * Implements the group value type and the list operations built on it. Changes are made on copies:
 * copyWith and keepMembers return new values and leave their source as it was.
 */
#include "domain/diagnostic/TemporaryGroup.h"

namespace zoz::diagnostic {

// An absent argument keeps the field, while a present but empty one replaces it, so an empty list
// clears the members.
TemporaryGroup TemporaryGroup::copyWith(std::optional<QString> newName, std::optional<quint32> newColor,
                                        std::optional<QList<data::StudentRecord>> newStudents) const
{
    TemporaryGroup copy = *this;
    if (newName)
        copy.name = *newName;
    if (newColor)
        copy.color = *newColor;
    if (newStudents)
        copy.students = *newStudents;
    return copy;
}

// Keeps the order of the members and gives 0 for a record without an id, so the result is as long
// as students.
QList<qint64> TemporaryGroup::studentIds() const
{
    QList<qint64> ids;
    for (const data::StudentRecord &s : students)
        ids.append(s.id.value_or(0));
    return ids;
}

QList<TemporaryGroup> keepMembers(const QList<TemporaryGroup> &groups,
                                  const std::function<bool(const data::StudentRecord &)> &keep)
{
    QList<TemporaryGroup> out;
    for (const TemporaryGroup &g : groups) {
        QList<data::StudentRecord> members;
        for (const data::StudentRecord &s : g.students) {
            if (keep(s))
                members.append(s);
        }
        // A group left without members stays in the list, so positions match those of the input.
        out.append(g.copyWith(std::nullopt, std::nullopt, members));
    }
    return out;
}

QList<assessment::GroupView> groupViews(const QList<TemporaryGroup> &groups)
{
    QList<assessment::GroupView> views;
    for (const TemporaryGroup &g : groups)
        views.append({g.name, g.studentIds()});
    return views;
}

} // namespace zoz::diagnostic

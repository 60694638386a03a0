#include "domain/diagnostic/TemporaryGroup.h"

namespace zoz::diagnostic {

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

QList<qint64> TemporaryGroup::studentIds() const
{
    QList<qint64> ids;
    for (const data::StudentRecord &s : students)
        ids.append(s.id.value_or(0));
    return ids;
}

} // namespace zoz::diagnostic

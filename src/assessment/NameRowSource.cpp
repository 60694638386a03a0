#include "assessment/NameRowSource.h"

#include "domain/assessment/AssessmentDisplay.h"

namespace zoz::assessment {

QString numberedName(const data::StudentRecord &student)
{
    const QString number = student.numero.value_or(QString()).trimmed();
    return number.isEmpty() ? student.name : number + QStringLiteral(". ") + student.name;
}

NameRow nameRowFor(const AssessmentDisplay &display, const data::StudentRecord &student, bool notAssessable)
{
    NameRow out;
    const qint64 id = student.id.value_or(0);
    out.showPhoto = display.showPhotos;
    out.badge = statusBadge(display.attendanceCodes.value(id));
    const QString group = display.groupOfStudent.value(id);
    if (!group.isEmpty()) {
        QStringList names;
        for (const GroupView &g : display.groups)
            names.append(g.name);
        out.groupLetter = groupLetter(group, names);
    }
    out.name = numberedName(student);
    out.notAssessable = notAssessable;
    return out;
}

} // namespace zoz::assessment

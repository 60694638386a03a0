/*
 * Builds what an evaluation grid shows of a student in its name column, and answers header queries
 * from it. nameRowFor gathers the parts from the display's maps, and nameHeaderData asks the
 * source for a row and joins those parts into text.
 */
#include "assessment/NameRowSource.h"

#include "domain/assessment/AssessmentDisplay.h"

#include <QBrush>
#include <QColor>

namespace zoz::assessment {

QString numberedName(const data::StudentRecord &student)
{
    // A missing number and one made of spaces count alike: " 7 " gives "7. " before the name, "  "
    // gives the name alone.
    const QString number = student.numero.value_or(QString()).trimmed();
    return number.isEmpty() ? student.name : number + QStringLiteral(". ") + student.name;
}

NameRow nameRowFor(const AssessmentDisplay &display, const data::StudentRecord &student, bool notAssessable)
{
    NameRow out;
    // A student without an id is looked up under 0; value() returns an empty default for an absent
    // key.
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

QVariant nameHeaderData(const NameRowSource &source, int section, int role, bool unavailable)
{
    switch (role) {
    case Qt::BackgroundRole:
        if (unavailable)
            return QBrush(QColor(0xE5, 0xE7, 0xEB));
        return section % 2 ? QBrush(QColor(0xF7, 0xF9, 0xFC)) : QBrush(Qt::white);
    case Qt::ToolTipRole:
        return QString(QStringLiteral("Évaluer ") + source.nameRowStudent(section).name);
    case Qt::DisplayRole: {
        const NameRow name = source.nameRow(section);
        // Prefixes are added from the inside out, so the badge ends up first: "ABS · [B] 7. " and
        // then the name.
        QString text = name.name;
        if (!name.groupLetter.isEmpty())
            text = QStringLiteral("[") + name.groupLetter + QStringLiteral("] ") + text;
        if (!name.badge.isEmpty())
            text = name.badge + QStringLiteral(" · ") + text;
        return QString(text + QStringLiteral("   ✎ Évaluer"));
    }
    default:
        return {};
    }
}

} // namespace zoz::assessment

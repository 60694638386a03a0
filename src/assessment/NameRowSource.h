#pragma once

#include "domain/school/StudentRecord.h"

#include <QString>
#include <QVariant>

namespace zoz::assessment {

struct AssessmentDisplay;

// What the name column of an evaluation grid shows of a row, left to right.
struct NameRow
{
    bool showPhoto = false;
    QString badge;       // "ABS", "ST", "MAL" or empty
    QString groupLetter; // empty when the student has no group
    QString name;        // "<number>. <name>", or the name alone
    bool notAssessable = false;
};

// "<number>. <name>", or the name alone without a number.
QString numberedName(const data::StudentRecord &student);
// The row of a student as the display shows him: photo switch, the day's badge, his group's
// letter among the groups.
NameRow nameRowFor(const AssessmentDisplay &display, const data::StudentRecord &student, bool notAssessable);

// The rows a name column paints, by the grid's row.
class NameRowSource
{
public:
    virtual ~NameRowSource() = default;
    virtual int nameRowCount() const = 0;
    virtual NameRow nameRow(int row) const = 0;
    virtual const data::StudentRecord &nameRowStudent(int row) const = 0;
};

// The name column's header of a row for role: the grey of an unavailable student or the
// stripes, "Évaluer <name>" as tooltip, "<badge> · [<letter>] <name>   ✎ Évaluer" as text;
// invalid for any other role.
QVariant nameHeaderData(const NameRowSource &source, int section, int role, bool unavailable);

} // namespace zoz::assessment

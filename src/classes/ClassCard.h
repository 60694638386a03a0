#pragma once

#include "app/widgets/ClickableCard.h"
#include "domain/school/Classroom.h"
#include "domain/school/ScheduleSlot.h"

#include <QList>

namespace zoz::classes {

// One class of the classes list: level chip, name, first two weekly slots, head counts, drawn in
// the class's colours.
class ClassCard : public app::ClickableCard
{
    Q_OBJECT
public:
    ClassCard(const data::Classroom &classroom, const QList<data::ScheduleSlot> &slots,
              QWidget *parent = nullptr);

    const data::Classroom &classroom() const { return m_classroom; }

    // "32 élèves (15G · 17F)", without the bracket when both counts are 0.
    static QString countsText(const data::Classroom &classroom);
    // "Lundi 08:30-10:30"; "Jour" for a missing day.
    static QString slotText(const data::ScheduleSlot &slot);

private:
    data::Classroom m_classroom;
};

// The grid's last tile, which opens the creation form.
class AddClassTile : public app::ClickableCard
{
    Q_OBJECT
public:
    explicit AddClassTile(QWidget *parent = nullptr);
};

} // namespace zoz::classes

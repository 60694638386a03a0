#pragma once

#include "domain/diagnostic/GroupSplit.h"
#include "domain/diagnostic/TemporaryGroup.h"
#include "domain/school/CustomGroupMember.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoz::diagnostic {

// The working state of the group formation: the students offered (in the caller's order), the
// groups being formed and the automatic split's settings.
struct GroupFormationState
{
    qint64 classroomId = 0;
    QList<data::StudentRecord> students;
    QList<TemporaryGroup> groups;
    int groupSize = 5;
    QString mode = QStringLiteral("random"); // "random", "mixed" or "gender"
    bool fetching = false;
    bool dragging = false;

    bool operator==(const GroupFormationState &) const = default;
};

// The initial groups without exempted members (empty groups kept); when none has a member, an
// automatic split into groups of 5 at random.
GroupFormationState openGroupFormation(qint64 classroomId, const QList<data::StudentRecord> &students,
                                       const QList<TemporaryGroup> &initialGroups, const RandomDraw &draw);

void resplit(GroupFormationState &state, const RandomDraw &draw);
// The size moves by one within 2..12 and the groups are split again; false at a bound.
bool stepGroupSize(GroupFormationState &state, int delta, const RandomDraw &draw);

// The eligible students in no group, in their order.
QList<data::StudentRecord> unassignedStudents(const GroupFormationState &state);
// "3 groupes · 12/14 élèves répartis": placed eligible students only.
QString footerText(const GroupFormationState &state);

// Out of every group, then last in the group at position (nowhere when out of range).
void moveStudentToGroup(GroupFormationState &state, const data::StudentRecord &student, qsizetype position);
void removeStudentFromGroups(GroupFormationState &state, qint64 studentId);
// The j-th unassigned student joins group j modulo the number of groups.
void distributeAll(GroupFormationState &state);
// An empty group "Groupe " + the next letter, in the next palette colour.
void addGroup(GroupFormationState &state, qint64 nowMs);
// Its members become unassigned.
void deleteGroup(GroupFormationState &state, qsizetype position);
// An empty name (once trimmed) keeps the old one.
void renameGroup(GroupFormationState &state, qsizetype position, const QString &name);
void recolourGroup(GroupFormationState &state, qsizetype position, quint32 color);

// A group takes a dragged student unless he is already a member.
bool acceptsStudent(const TemporaryGroup &group, qint64 studentId);

// The class's saved groups ("loaded_" + index, name and colour of each group's last row); a
// member missing from students is a placeholder "Élève " + id.
QList<TemporaryGroup> groupsFromCustomGroups(const QList<data::CustomGroupMember> &rows,
                                             const QList<data::StudentRecord> &students, qint64 classroomId);
// The eligible students gathered by their trimmed group field ("st_group_" + i); students
// without one stay out.
QList<TemporaryGroup> groupsFromStudentField(const QList<data::StudentRecord> &students);

// "4 él. (3 G · 1 F)".
QString memberBadge(const TemporaryGroup &group);
// "12. Yassine Alaoui", or the name alone without a number.
QString chipText(const data::StudentRecord &student);
bool isGirlStudent(const data::StudentRecord &student);

// The scroll step while dragging at y from the top of a list box of height h: -35 near the top,
// 35 near the bottom, else 0.
int autoScrollStep(int y, int h);

} // namespace zoz::diagnostic

/*
 * Holds the editing rules for forming groups by hand or by automatic split, as free functions over
 * one GroupFormationState passed by the caller. Opening fills the state from earlier groups or
 * from a split; the editing functions then change state.groups in place, while the unassigned list
 * and the footer are recomputed from it at each call. Students are matched by id, a missing id
 * counting as 0, so membership never depends on the other fields of a record. Two further builders
 * turn saved rows or the students' own group field into the same group type.
 */
#include "domain/diagnostic/GroupFormation.h"

#include "domain/school/SchoolLevel.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace zoz::diagnostic {

namespace {

// Collects the ids into a set for quick membership tests; records without an id all share the
// entry 0.
QSet<qint64> idsOf(const QList<data::StudentRecord> &students)
{
    QSet<qint64> ids;
    for (const data::StudentRecord &s : students)
        ids.insert(s.id.value_or(0));
    return ids;
}

bool validPosition(const GroupFormationState &state, qsizetype position)
{
    return position >= 0 && position < state.groups.size();
}

} // namespace

// Filters the given groups against the eligible students of this class, so a member who is
// exempted, or whose id is not in students, is dropped. The kept records are those carried by the
// initial groups, not fresh copies from students.
GroupFormationState openGroupFormation(qint64 classroomId, const QList<data::StudentRecord> &students,
                                       const QList<TemporaryGroup> &initialGroups, const RandomDraw &draw)
{
    GroupFormationState state;
    state.classroomId = classroomId;
    state.students = students;
    const QSet<qint64> allowed = idsOf(eligibleStudents(students));
    bool anyMember = false;
    for (const TemporaryGroup &g : initialGroups) {
        QList<data::StudentRecord> kept;
        for (const data::StudentRecord &s : g.students) {
            if (allowed.contains(s.id.value_or(0)))
                kept.append(s);
        }
        anyMember = anyMember || !kept.isEmpty();
        // Passing kept even when it is empty matters: an empty list empties the group, whereas
        // nullopt would leave its former members in place.
        state.groups.append(g.copyWith(std::nullopt, std::nullopt, kept));
    }
    // One remaining member anywhere is enough to keep the initial groups; the split replaces them
    // all, empty ones included, only when nobody is left.
    if (!anyMember)
        resplit(state, draw);
    return state;
}

// Rebuilds every group from state.students with the current size and mode, so manual moves, names,
// colours and added groups are lost.
void resplit(GroupFormationState &state, const RandomDraw &draw)
{
    state.groups = autoSplit(state.students, state.groupSize, state.mode, draw);
}

bool stepGroupSize(GroupFormationState &state, int delta, const RandomDraw &draw)
{
    const int next = state.groupSize + delta;
    // A refused step leaves the state untouched, groups included: at size 12 a delta of 1 gives 13
    // and returns false. A zero delta is refused too, which avoids a needless reshuffle.
    if (delta == 0 || next < 2 || next > 12)
        return false;
    state.groupSize = next;
    resplit(state, draw);
    return true;
}

// Gathers the ids placed in any group, then walks the eligible students and keeps those not found.
// Exempted students never appear here, even when they are in no group.
QList<data::StudentRecord> unassignedStudents(const GroupFormationState &state)
{
    QSet<qint64> placed;
    for (const TemporaryGroup &g : state.groups)
        placed.unite(idsOf(g.students));
    QList<data::StudentRecord> out;
    for (const data::StudentRecord &s : eligibleStudents(state.students)) {
        if (!placed.contains(s.id.value_or(0)))
            out.append(s);
    }
    return out;
}

QString footerText(const GroupFormationState &state)
{
    const qsizetype eligible = eligibleStudents(state.students).size();
    // Placed is derived by subtraction rather than by adding up group sizes, so members who are
    // not eligible students of the state do not count. With 14 eligible and 2 unassigned it gives
    // 12, shown as "12/14".
    const qsizetype placed = eligible - unassignedStudents(state).size();
    return QString::number(state.groups.size()) + QStringLiteral(" groupes · ") + QString::number(placed) +
           u'/' + QString::number(eligible) + QStringLiteral(" élèves répartis");
}

void moveStudentToGroup(GroupFormationState &state, const data::StudentRecord &student, qsizetype position)
{
    // Removal comes before the position check: an invalid position therefore leaves the student
    // unassigned. It also means that dropping him on his own group moves him to its end instead of
    // duplicating him.
    removeStudentFromGroups(state, student.id.value_or(0));
    if (!validPosition(state, position))
        return;
    QList<data::StudentRecord> members = state.groups[position].students;
    members.append(student);
    state.groups[position] = state.groups[position].copyWith(std::nullopt, std::nullopt, members);
}

void removeStudentFromGroups(GroupFormationState &state, qint64 studentId)
{
    for (TemporaryGroup &g : state.groups) {
        QList<data::StudentRecord> members = g.students;
        // removeIf returns how many members went, so only groups that really held the student are
        // rebuilt.
        if (members.removeIf(
                [studentId](const data::StudentRecord &s) { return s.id.value_or(0) == studentId; }))
            g = g.copyWith(std::nullopt, std::nullopt, members);
    }
}

void distributeAll(GroupFormationState &state)
{
    // Without this guard the modulo below would divide by zero.
    if (state.groups.isEmpty())
        return;
    // Computed once before anything is placed, so the order of distribution is fixed by the order
    // of state.students.
    const QList<data::StudentRecord> waiting = unassignedStudents(state);
    QList<QList<data::StudentRecord>> members;
    for (const TemporaryGroup &g : std::as_const(state.groups))
        members.append(g.students);
    // Goes round the groups from the first, whatever their present sizes. With 5 waiting students
    // and 3 groups, the first two groups gain two members and the third gains one.
    for (qsizetype j = 0; j < waiting.size(); ++j)
        members[j % members.size()].append(waiting[j]);
    for (qsizetype i = 0; i < state.groups.size(); ++i)
        state.groups[i] = state.groups[i].copyWith(std::nullopt, std::nullopt, members[i]);
}

void addGroup(GroupFormationState &state, qint64 nowMs)
{
    // The current number of groups serves as the index of the new one, and gives its letter, its
    // colour and the end of its id: with 3 groups present, the new one is "Groupe D".
    const qsizetype n = state.groups.size();
    state.groups.append({QStringLiteral("manual_") + QString::number(nowMs) + u'_' + QString::number(n),
                         letteredGroupName(n),
                         paletteColor(n),
                         {}});
}

void deleteGroup(GroupFormationState &state, qsizetype position)
{
    if (validPosition(state, position))
        state.groups.removeAt(position);
}

void renameGroup(GroupFormationState &state, qsizetype position, const QString &name)
{
    const QString trimmed = name.trimmed();
    if (validPosition(state, position) && !trimmed.isEmpty())
        state.groups[position] = state.groups[position].copyWith(trimmed);
}

void recolourGroup(GroupFormationState &state, qsizetype position, quint32 color)
{
    if (validPosition(state, position))
        state.groups[position] = state.groups[position].copyWith(std::nullopt, color);
}

// Compares by id, so a different copy of the same student's record is still refused.
bool acceptsStudent(const TemporaryGroup &group, qint64 studentId)
{
    return !group.studentIds().contains(studentId);
}

QList<TemporaryGroup> groupsFromCustomGroups(const QList<data::CustomGroupMember> &rows,
                                             const QList<data::StudentRecord> &students, qint64 classroomId)
{
    QHash<qint64, data::StudentRecord> byId;
    for (const data::StudentRecord &s : students)
        byId.insert(s.id.value_or(0), s);
    // QMap iterates in ascending key order, so the groups come out sorted by groupIndex whatever
    // the order of rows, while the members of a group keep their row order.
    QMap<qint64, QList<data::CustomGroupMember>> byIndex;
    for (const data::CustomGroupMember &row : rows)
        byIndex[row.groupIndex].append(row);
    QList<TemporaryGroup> out;
    for (auto it = byIndex.cbegin(); it != byIndex.cend(); ++it) {
        TemporaryGroup g;
        g.id = QStringLiteral("loaded_") + QString::number(it.key());
        // last() is valid because a list in byIndex is created only when a row is appended to it.
        g.name = it->last().groupName;
        g.color = quint32(it->last().groupColorValue);
        for (const data::CustomGroupMember &row : *it) {
            if (const auto found = byId.constFind(row.studentId); found != byId.cend()) {
                g.students.append(*found);
                continue;
            }
            // The placeholder keeps the real student id, so the membership survives when the
            // groups are turned back into id lists.
            data::StudentRecord placeholder;
            placeholder.id = row.studentId;
            placeholder.classroomId = classroomId;
            placeholder.name = QStringLiteral("Élève ") + QString::number(row.studentId);
            placeholder.gender = QStringLiteral("M");
            g.students.append(placeholder);
        }
        out.append(g);
    }
    return out;
}

QList<TemporaryGroup> groupsFromStudentField(const QList<data::StudentRecord> &students)
{
    QList<TemporaryGroup> out;
    // Maps a group name to its index in out. Groups thus appear in the order in which their names
    // are first met: fields "A", "B", "A" give two groups, with the first and third students
    // together in "A".
    QHash<QString, qsizetype> position;
    for (const data::StudentRecord &s : eligibleStudents(students)) {
        const QString name = s.groupe.value_or(QString()).trimmed();
        if (name.isEmpty())
            continue;
        auto at = position.constFind(name);
        if (at == position.cend()) {
            const qsizetype i = out.size();
            out.append({QStringLiteral("st_group_") + QString::number(i), name, paletteColor(i), {}});
            at = position.insert(name, i);
        }
        out[*at].students.append(s);
    }
    return out;
}

QString memberBadge(const TemporaryGroup &group)
{
    const qsizetype girls = std::count_if(group.students.cbegin(), group.students.cend(), isGirlStudent);
    // Everyone not recognised as a girl counts as a boy, including a student without a gender, so
    // the two numbers always add up to the size.
    const qsizetype boys = group.students.size() - girls;
    return QString::number(group.students.size()) + QStringLiteral(" él. (") + QString::number(boys) +
           QStringLiteral(" G · ") + QString::number(girls) + QStringLiteral(" F)");
}

QString chipText(const data::StudentRecord &student)
{
    const QString number = student.numero.value_or(QString());
    return number.isEmpty() ? student.name : number + QStringLiteral(". ") + student.name;
}

bool isGirlStudent(const data::StudentRecord &student)
{
    return data::isGirl(student.gender.value_or(QString()));
}

int autoScrollStep(int y, int h)
{
    // The top zone is tested first and wins where the zones overlap in a short box. For h = 400, y
    // from 1 to 59 gives -35 and y from 341 to 429 gives 35; the bottom zone reaches 30 beyond the
    // box, and y = 0 or less gives 0.
    if (y > 0 && y < 60)
        return -35;
    if (y > h - 60 && y < h + 30)
        return 35;
    return 0;
}

} // namespace zoz::diagnostic

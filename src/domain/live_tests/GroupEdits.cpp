/*
 * Edits a caller's list of groups in place and supplies the filtering and text colour used around
 * those edits. A group is addressed by its stored index, which survives deletions, while its
 * position in the list may shift. The edits check their target before touching members, so an
 * unknown index leaves the list as it was. Moving and assigning first take the students out of
 * every group and then add them to the target, which keeps a student from staying in two groups.
 */
#include "domain/live_tests/GroupEdits.h"

#include "domain/live_tests/BibGroups.h"
#include "domain/school/SchoolLevel.h"

#include <algorithm>
#include <cmath>

namespace zoz::livetests {

namespace {

void removeMembers(QList<PhysicalGroup> &groups, const QList<qint64> &ids)
{
    for (PhysicalGroup &g : groups)
        g.members.removeIf([&](const PhysicalProfile &p) { return ids.contains(p.student.id); });
}

PhysicalGroup *byIndex(QList<PhysicalGroup> &groups, int index)
{
    for (PhysicalGroup &g : groups) {
        if (g.index == index)
            return &g;
    }
    return nullptr;
}

// Sort key from the number text: " 12 " gives 12, while "A3" or an empty text gives 9999 and so
// sorts after ordinary numbers.
int numberOrder(const Student &s)
{
    bool ok = false;
    const int n = s.number.trimmed().toInt(&ok);
    return ok ? n : 9999;
}

// Converts one sRGB channel of 0 to 255 to linear light between 0 and 1, as the luminance weights
// apply to linear values only.
double channel(int value)
{
    const double c = value / 255.0;
    return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

} // namespace

void moveMember(QList<PhysicalGroup> &groups, qint64 studentId, int targetIndex)
{
    // A copy is needed because the removal below destroys the original. Should several groups hold
    // the student, the last one found is kept.
    std::optional<PhysicalProfile> moved;
    for (PhysicalGroup &g : groups) {
        for (const PhysicalProfile &p : std::as_const(g.members)) {
            if (p.student.id == studentId)
                moved = p;
        }
    }
    PhysicalGroup *target = byIndex(groups, targetIndex);
    // Both conditions are settled before the removal, otherwise an unknown target would lose the
    // student.
    if (!moved || !target)
        return;
    // The target is cleaned too, so moving a student to his own group puts him at its end.
    removeMembers(groups, {studentId});
    byIndex(groups, targetIndex)->members.append(*moved);
}

void applyAssignment(QList<PhysicalGroup> &groups, int targetIndex, const QList<qint64> &ticked,
                     const QList<Student> &students, const QHash<qint64, PhysicalProfile> &profiles,
                     qint64 classroomId)
{
    if (!byIndex(groups, targetIndex))
        return;
    removeMembers(groups, ticked);
    QList<PhysicalProfile> members;
    // One member is added per entry, so ticked should hold each id once.
    for (qint64 id : ticked) {
        const auto profile = profiles.constFind(id);
        if (profile != profiles.constEnd()) {
            members.append(*profile);
            continue;
        }
        const auto student =
            std::find_if(students.cbegin(), students.cend(), [id](const Student &s) { return s.id == id; });
        members.append(
            placeholderProfile(student != students.cend() ? *student : placeholderStudent(id, classroomId)));
    }
    // The stable sort keeps the ticked order among equal numbers, and so among those that share
    // 9999.
    std::stable_sort(members.begin(), members.end(), [](const PhysicalProfile &a, const PhysicalProfile &b) {
        return numberOrder(a.student) < numberOrder(b.student);
    });
    // The list is replaced, not extended: a former member who is not ticked ends up in no group.
    byIndex(groups, targetIndex)->members = members;
}

int addGroup(QList<PhysicalGroup> &groups)
{
    // Indexes 0 and 2 give 3, named "Groupe 4"; gaps left by deletions are not filled, so an index
    // in use is not given twice.
    int index = 0;
    for (const PhysicalGroup &g : std::as_const(groups))
        index = std::max(index, g.index + 1);
    PhysicalGroup g;
    g.index = index;
    g.name = QStringLiteral("Groupe ") + QString::number(index + 1);
    g.colour = paletteColour(index);
    groups.append(g);
    return index;
}

bool deleteGroup(QList<PhysicalGroup> &groups, int index)
{
    // The last group stays, as its members would have nowhere to go.
    if (groups.size() < 2)
        return false;
    const auto found = std::find_if(groups.begin(), groups.end(),
                                    [index](const PhysicalGroup &g) { return g.index == index; });
    if (found == groups.end())
        return false;
    // Copied first because erase invalidates the iterator. If the first group goes, the one that
    // takes its place receives the members.
    const QList<PhysicalProfile> members = found->members;
    groups.erase(found);
    groups.first().members += members;
    return true;
}

bool renameGroup(QList<PhysicalGroup> &groups, int index, const QString &name)
{
    const QString trimmed = name.trimmed();
    PhysicalGroup *g = byIndex(groups, index);
    if (trimmed.isEmpty() || !g)
        return false;
    g->name = trimmed;
    return true;
}

void recolourGroup(QList<PhysicalGroup> &groups, int index, quint32 colour)
{
    if (PhysicalGroup *g = byIndex(groups, index))
        g->colour = colour;
}

QList<Student> visibleStudents(const QList<Student> &students, const QString &genderFilter,
                               const QString &search)
{
    const QString needle = search.toLower();
    QList<Student> out;
    for (const Student &s : students) {
        if (s.isExempted)
            continue;
        const bool girl = data::isGirl(s.gender);
        // Any other filter text, such as "ALL", lets both genders through.
        if ((genderFilter == QLatin1String("M") && girl) || (genderFilter == QLatin1String("F") && !girl))
            continue;
        // A student is dropped only when all three fields miss; the number is compared with the
        // search as typed, not lowered.
        if (!needle.isEmpty() && !s.name.toLower().contains(needle) && !s.number.contains(search) &&
            !s.massarCode.toLower().contains(needle))
            continue;
        out.append(s);
    }
    return out;
}

double relativeLuminance(quint32 argb)
{
    // The weights add up to 1, so white gives 1 and black 0; the alpha byte is ignored.
    return 0.2126 * channel(int((argb >> 16) & 0xFF)) + 0.7152 * channel(int((argb >> 8) & 0xFF)) +
           0.0722 * channel(int(argb & 0xFF));
}

quint32 foregroundOn(quint32 argb)
{
    // Pure yellow has luminance 0.2126 + 0.7152 = 0.9278 and gets dark text; pure red has 0.2126
    // and gets white.
    return relativeLuminance(argb) > 0.6 ? 0xDD000000 : 0xFFFFFFFF;
}

} // namespace zoz::livetests

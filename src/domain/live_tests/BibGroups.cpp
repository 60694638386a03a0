/*
 * Builds the coloured groups of students, labels them, and converts them to and from saved rows.
 * Groups come either from physical profiles, cut into quartiles by composite score, or, without
 * profiles, from dealing the students round in turn with placeholder profiles. Saved rows hold
 * just the student id and the group's index, name and colour, so restoring needs the current
 * students and profiles to rebuild the members. A placeholder is recognised by its values alone,
 * which ties the function that creates it to the one that tests for it.
 */
#include "domain/live_tests/BibGroups.h"

#include "platform/text/DecimalFormat.h"

#include <QMap>

#include <algorithm>
#include <cmath>

namespace zoz::livetests {

const QList<BibColour> &physicalGroupPalette()
{
    static const QList<BibColour> palette = {
        {"Bleu Roi", 0xFF1E88E5},     {"Vert Émeraude", 0xFF43A047},    {"Orange Vif", 0xFFFB8C00},
        {"Rouge Corail", 0xFFE53935}, {"Pourpre / Violet", 0xFF8E24AA}, {"Cyan / Turquoise", 0xFF00ACC1},
        {"Ambre Doré", 0xFFFFB300},   {"Rose Fuchsia", 0xFFD81B60},     {"Noir", 0xFF0F172A},
        {"Blanc", 0xFFFFFFFF},        {"Indigo", 0xFF3949AB},           {"Vert Sarcelle", 0xFF00897B},
        {"Vert Lime", 0xFF7CB342},    {"Rouge Brique", 0xFFF4511E},     {"Marron Cuivré", 0xFF6D4C41},
        {"Bleu Ardoise", 0xFF546E7A}, {"Turquoise Clair", 0xFF26C6DA},  {"Magenta", 0xFF9C27B0},
        {"Corail Pêche", 0xFFFF7043}, {"Vert Menthe", 0xFF66BB6A},      {"Bleu Ciel", 0xFF29B6F6},
        {"Orchidée", 0xFFAB47BC},     {"Orange Papaye", 0xFFFFA726},    {"Vert d'Eau", 0xFF26A69A},
        {"Rose Vif", 0xFFEC407A},     {"Lavande Intense", 0xFF7E57C2},
    };
    return palette;
}

// The double modulo wraps negative positions too, as % keeps the sign in C++: with 26 colours, 26
// gives the first and -1 gives -1 + 26 = 25, the last.
quint32 paletteColour(qint64 position)
{
    const qsizetype size = physicalGroupPalette().size();
    return physicalGroupPalette().at(((position % size) + size) % size).argb;
}

// The whole value has to match, alpha included; the same red, green and blue with another alpha
// counts as a custom colour.
QString bibColorName(quint32 argb)
{
    for (const BibColour &c : physicalGroupPalette()) {
        if (c.argb == argb)
            return QString::fromUtf8(c.name);
    }
    return QStringLiteral("Couleur personnalisée");
}

Student placeholderStudent(qint64 studentId, qint64 classroomId)
{
    Student s;
    s.id = studentId;
    s.classId = classroomId;
    s.name = QStringLiteral("Élève ") + QString::number(studentId);
    s.gender = QStringLiteral("M");
    return s;
}

// The score 2.5 and level 2, with no results and no vma, are the mark isPlaceholderProfile looks
// for; change both functions together.
PhysicalProfile placeholderProfile(const Student &student)
{
    PhysicalProfile p;
    p.student = student;
    p.compositeScore = 2.5;
    p.compositeLevel = 2;
    return p;
}

bool isPlaceholderProfile(const PhysicalProfile &profile)
{
    // Comparing the double with == works because 2.5 is exact in binary and is assigned, not
    // computed. A profile with any result or a vma is never taken for a placeholder.
    return profile.results.isEmpty() && !profile.vma && profile.compositeScore == 2.5 &&
           profile.compositeLevel == 2;
}

QString profileGroupLabel(const std::optional<PhysicalProfile> &profile)
{
    if (!profile)
        return QStringLiteral("Groupe physiologique : Non évalué");
    // Has to come before the bands, or a placeholder's level 2 would show it as Q2 with a score.
    if (isPlaceholderProfile(*profile))
        return QStringLiteral("Groupe de niveau : Non évalué");
    const double score = profile->compositeScore;
    const QString shown = QStringLiteral(" · Score: ") + platform::formatFixed(score, 1);
    const int level = profile->compositeLevel;
    // Level and score are joined by "or", and the lowest band that either one meets wins: level 3
    // with a score of 1.6 reads Q1, level 4 with 3.0 reads Q3. Q4 needs a score of at least 3.25
    // and a level other than 1, 2 or 3.
    if (level == 1 || score < 1.75)
        return QStringLiteral("Groupe physiologique : Q1 (Faible)") + shown;
    if (level == 2 || score < 2.5)
        return QStringLiteral("Groupe physiologique : Q2 (Moyen)") + shown;
    if (level == 3 || score < 3.25)
        return QStringLiteral("Groupe physiologique : Q3 (Bon)") + shown;
    return QStringLiteral("Groupe physiologique : Q4 (Confirmé)") + shown;
}

quint32 profileGroupColor(const std::optional<PhysicalProfile> &profile)
{
    // Grey for a student with nothing measured, whatever the score and level say; this covers
    // placeholders as well.
    if (!profile || (profile->results.isEmpty() && !profile->vma))
        return 0xFF33404D;
    switch (profile->compositeLevel) {
    case 1:
        return 0xFFE53935;
    case 2:
        return 0xFFFB8C00;
    case 3:
        return 0xFF1E88E5;
    // Level 4, and also any value outside 1 to 3.
    default:
        return 0xFF43A047;
    }
}

// An absent argument keeps the group's value, while a present but empty one replaces it: an empty
// list clears the members. The index is carried over unchanged.
PhysicalGroup copyWith(const PhysicalGroup &group, const std::optional<QString> &name,
                       std::optional<quint32> colour, const std::optional<QList<PhysicalProfile>> &members)
{
    PhysicalGroup out = group;
    if (name)
        out.name = *name;
    if (colour)
        out.colour = *colour;
    if (members)
        out.members = *members;
    return out;
}

QList<PhysicalGroup> formQuartileGroups(const QList<PhysicalProfile> &profiles)
{
    if (profiles.isEmpty())
        return {};
    QList<PhysicalProfile> sorted = profiles;
    // Weakest first, so group 0 is the lowest quartile. Equal scores keep their incoming order,
    // yet a cut may still fall between them.
    std::stable_sort(sorted.begin(), sorted.end(), [](const PhysicalProfile &a, const PhysicalProfile &b) {
        return a.compositeScore < b.compositeScore;
    });
    const qsizetype n = sorted.size();
    // Rounding up hands the spare students to the earlier groups: 10 profiles are cut at 3, 5 and
    // 8, giving groups of 3, 2, 3 and 2. A single profile lands in the first group and the other
    // three are returned empty.
    const auto cut = [n](double share) {
        return std::clamp<qsizetype>(qsizetype(std::ceil(share * double(n))), 0, n);
    };
    const qsizetype bounds[5] = {0, cut(0.25), cut(0.5), cut(0.75), n};
    static const char *const names[4] = {"Groupe Faible (Q1)", "Groupe Moyen (Q2)", "Groupe Bon (Q3)",
                                         "Groupe Confirmé (Q4)"};
    static const quint32 colours[4] = {0xFFE53935, 0xFFFB8C00, 0xFF1E88E5, 0xFF43A047};
    QList<PhysicalGroup> groups;
    for (int j = 0; j < 4; ++j) {
        PhysicalGroup g;
        g.index = j;
        g.name = QString::fromUtf8(names[j]);
        g.colour = colours[j];
        g.members = sorted.mid(bounds[j], bounds[j + 1] - bounds[j]);
        groups.append(g);
    }
    return groups;
}

// As soon as there is one profile, the groups hold the profiled students alone and the student
// list is not consulted.
QList<PhysicalGroup> buildGroupsFromProfiles(const QList<PhysicalProfile> &profiles,
                                             const QList<Student> &students)
{
    if (!profiles.isEmpty())
        return formQuartileGroups(profiles);
    static const char *const names[4] = {"Groupe 1 (Rouge)", "Groupe 2 (Bleu)", "Groupe 3 (Vert)",
                                         "Groupe 4 (Jaune)"};
    QList<PhysicalGroup> groups;
    for (int j = 0; j < 4; ++j) {
        PhysicalGroup g;
        g.index = j;
        g.name = QString::fromUtf8(names[j]);
        g.colour = paletteColour(j);
        groups.append(g);
    }
    int position = 0;
    for (const Student &s : students) {
        if (s.isExempted)
            continue;
        groups[position % 4].members.append(placeholderProfile(s));
        // Advances for placed students only, so an exempted one leaves no gap in the rotation: 6
        // others are dealt as 2, 2, 1 and 1.
        ++position;
    }
    return groups;
}

RestoredGroups restoreSavedGroups(const QList<data::CustomGroupMember> &rows, const QList<Student> &students,
                                  const QHash<qint64, PhysicalProfile> &profiles)
{
    QHash<qint64, Student> byId;
    for (const Student &s : students)
        byId.insert(s.id, s);
    RestoredGroups out;
    // An ordered map, so the groups come out by ascending index whatever the order of the rows.
    QMap<qint64, PhysicalGroup> byIndex;
    for (const data::CustomGroupMember &row : rows) {
        // Creates the group on its first row, even when that row's student turns out to be absent.
        // Name and colour are rewritten by each row, so the last row of a group decides them.
        PhysicalGroup &g = byIndex[row.groupIndex];
        g.index = int(row.groupIndex);
        // Indexes start at 0 but names at 1: a blank name at index 2 becomes "Groupe 3".
        g.name = row.groupName.trimmed().isEmpty()
                     ? QStringLiteral("Groupe ") + QString::number(row.groupIndex + 1)
                     : row.groupName;
        g.colour = quint32(row.groupColorValue);
        const auto student = byId.constFind(row.studentId);
        if (student == byId.constEnd()) {
            // Removed from the class, or not loaded (exempted): never shown as someone invented.
            ++out.leftOut;
            continue;
        }
        const auto profile = profiles.constFind(row.studentId);
        g.members.append(profile != profiles.constEnd() ? *profile : placeholderProfile(*student));
    }
    for (const PhysicalGroup &g : std::as_const(byIndex)) {
        // Drops a group whose rows all pointed to absent students.
        if (!g.members.isEmpty())
            out.groups.append(g);
    }
    return out;
}

QString leftOutNotice(int leftOut)
{
    if (leftOut <= 0)
        return {};
    if (leftOut == 1)
        return QStringLiteral(
            "ℹ️ 1 élève des groupes enregistrés ne fait plus partie des élèves chargés "
            "(retiré ou dispensé) : il est laissé hors des groupes.");
    return QStringLiteral(
               "ℹ️ %1 élèves des groupes enregistrés ne font plus partie des élèves chargés "
               "(retirés ou dispensés) : ils sont laissés hors des groupes.")
        .arg(leftOut);
}

// One row per member, with the group's name and colour repeated on each. A group without members
// leaves no row and so does not come back from restoreSavedGroups; scores are not written either.
QList<data::CustomGroupMember> groupsToRows(const QList<PhysicalGroup> &groups)
{
    QList<data::CustomGroupMember> rows;
    for (const PhysicalGroup &g : groups) {
        for (const PhysicalProfile &m : g.members) {
            data::CustomGroupMember row;
            row.studentId = m.student.id;
            row.groupIndex = g.index;
            row.groupName = g.name;
            row.groupColorValue = qint64(g.colour);
            rows.append(row);
        }
    }
    return rows;
}

} // namespace zoz::livetests

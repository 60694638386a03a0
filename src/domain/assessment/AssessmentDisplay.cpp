/*
 * Decides which students the summative grid lists, in what order, and how their groups and
 * absences are labelled. The functions share one AssessmentDisplay: the toolbar calls change its
 * selection and sort mode, and visibleStudents then reads it to filter and sort a copy of the
 * class. Formed groups enter through applyFormedGroups, which keeps the group list and the
 * student-to-group map in step. The selection holds plain names, so a name can outlive its group;
 * the functions that turn it into a filter value or a dialog choice check it against the current
 * groups first.
 */
#include "domain/assessment/AssessmentDisplay.h"

#include <QRegularExpression>

#include "domain/assessment/AttendanceCodes.h"

#include <algorithm>

namespace zoz::assessment {

namespace {

bool hasGroup(const AssessmentDisplay &display, const QString &name)
{
    return std::any_of(display.groups.cbegin(), display.groups.cend(),
                       [&](const GroupView &g) { return g.name == name; });
}

// Gives 99999 to a student without a group, so that he sorts after the grouped ones, and -1 when
// his group's name is not in the list, which tells compareStudents to go by name.
int groupPosition(const AssessmentDisplay &display, qint64 studentId)
{
    const auto found = display.groupOfStudent.constFind(studentId);
    if (found == display.groupOfStudent.cend())
        return 99999;
    for (int i = 0; i < display.groups.size(); ++i) {
        if (display.groups.at(i).name == *found)
            return i;
    }
    return -1;
}

int numberOf(const data::StudentRecord &s)
{
    bool ok = false;
    const int n = s.numero.value_or(QString()).trimmed().toInt(&ok);
    return ok ? n : 99999;
}

} // namespace

// A student without a recorded code counts as present ("P").
bool isUnavailable(const AssessmentDisplay &display, qint64 studentId)
{
    return isUnavailableCode(display.attendanceCodes.value(studentId, QStringLiteral("P")));
}

bool matchesFilters(const AssessmentDisplay &display, const data::StudentRecord &student)
{
    if (display.genderFilter == QLatin1String("M") || display.genderFilter == QLatin1String("F")) {
        // A student without a gender is filtered as "M". Only the student's side is upper-cased,
        // so the filter value has to be a capital letter already.
        if (student.gender.value_or(QStringLiteral("M")).toUpper() != display.genderFilter)
            return false;
    }
    if (display.selectedGroupNames.isEmpty())
        return true;
    // While a group is selected, a student who belongs to no group is hidden.
    const auto group = display.groupOfStudent.constFind(student.id.value_or(0));
    return group != display.groupOfStudent.cend() && display.selectedGroupNames.contains(*group);
}

int compareStudents(const AssessmentDisplay &display, const data::StudentRecord &a,
                    const data::StudentRecord &b)
{
    // Availability comes before the sort mode, so an absent student of the first group still
    // stands below the present students of the last one.
    const bool aOut = isUnavailable(display, a.id.value_or(0));
    const bool bOut = isUnavailable(display, b.id.value_or(0));
    if (aOut != bOut)
        return aOut ? 1 : -1;
    if (display.sortMode == QLatin1String("group")) {
        const int pa = groupPosition(display, a.id.value_or(0));
        const int pb = groupPosition(display, b.id.value_or(0));
        // Positions decide only when both are known and differ. With groups B, A in that order, a
        // student of B comes first, although A is earlier in the alphabet.
        if (pa != -1 && pb != -1 && pa != pb)
            return pa < pb ? -1 : 1;
        // Reached for the same position or an unlisted group: the names are compared, with "ZZZ"
        // for no group. Two students of one group tie here and go on to their numbers.
        const QString ga = display.groupOfStudent.value(a.id.value_or(0), QStringLiteral("ZZZ"));
        const QString gb = display.groupOfStudent.value(b.id.value_or(0), QStringLiteral("ZZZ"));
        if (const int c = ga.compare(gb))
            return c;
    }
    const int na = numberOf(a);
    const int nb = numberOf(b);
    if (na != nb)
        return na < nb ? -1 : 1;
    return a.name.compare(b.name);
}

QList<data::StudentRecord> visibleStudents(const AssessmentDisplay &display,
                                           const QList<data::StudentRecord> &students)
{
    QList<data::StudentRecord> out;
    for (const data::StudentRecord &s : students) {
        if (matchesFilters(display, s))
            out.append(s);
    }
    // The sort is stable: students equal in availability, group, number and name keep the order
    // they had in the input.
    std::stable_sort(out.begin(), out.end(), [&](const data::StudentRecord &a, const data::StudentRecord &b) {
        return compareStudents(display, a, b) < 0;
    });
    return out;
}

// The result 0 also stands for an empty list, so a caller must check the size before using it as
// an index.
int positionOf(const QList<data::StudentRecord> &students, const std::optional<qint64> &id)
{
    for (int i = 0; i < students.size(); ++i) {
        if (students[i].id == id)
            return i;
    }
    return 0;
}

QString shortGroupName(const QString &name)
{
    return QString(name).replace(QStringLiteral("Groupe "), QStringLiteral("G."));
}

// Names whose group is gone are ignored: with A and B selected and only B left, the value is "B".
// No selection, or more than two names, gives "all".
QString groupFilterValue(const AssessmentDisplay &display)
{
    const QStringList &selected = display.selectedGroupNames;
    if (selected.size() == 1)
        return hasGroup(display, selected.first()) ? selected.first() : QString::fromLatin1(kAllGroups);
    if (selected.size() == 2) {
        QStringList kept;
        for (const QString &n : selected) {
            if (hasGroup(display, n))
                kept.append(n);
        }
        if (kept.size() == 2)
            return QString::fromLatin1(kTwoGroupsActive);
        return kept.size() == 1 ? kept.first() : QString::fromLatin1(kAllGroups);
    }
    return QString::fromLatin1(kAllGroups);
}

bool chooseGroupFilter(AssessmentDisplay &display, const QString &value)
{
    // An empty value counts as handled and leaves the selection alone.
    if (value.isEmpty())
        return true;
    // Both two-group values leave the display untouched; the selection changes later, through
    // applyTwoGroups.
    if (value == QLatin1String(kSelectTwoDialog) || value == QLatin1String(kTwoGroupsActive))
        return false;
    if (value == QLatin1String(kAllGroups))
        display.selectedGroupNames.clear();
    else
        display.selectedGroupNames = QStringList{value};
    return true;
}

// Only the group selection and the order go back. The gender filter, the photos, the groups and
// the attendance codes stay as they are.
void resetDisplay(AssessmentDisplay &display)
{
    display.selectedGroupNames.clear();
    display.sortMode = QStringLiteral("default");
}

void applyFormedGroups(AssessmentDisplay &display, const QList<GroupView> &groups)
{
    display.groups = groups;
    display.sortMode = QStringLiteral("group");
    // The map is rebuilt from nothing, so a student who is in none of the new groups loses his old
    // one. Inserting in group order lets the later group win.
    display.groupOfStudent.clear();
    for (const GroupView &g : groups) {
        for (qint64 id : g.memberIds)
            display.groupOfStudent.insert(id, g.name);
    }
    // This needs display.groups to hold the new list already, since hasGroup looks there.
    QStringList kept;
    for (const QString &n : std::as_const(display.selectedGroupNames)) {
        if (hasGroup(display, n))
            kept.append(n);
    }
    display.selectedGroupNames = kept;
}

QStringList twoGroupsPreselection(const AssessmentDisplay &display)
{
    QStringList kept;
    if (display.selectedGroupNames.size() == 2) {
        for (const QString &n : display.selectedGroupNames) {
            if (hasGroup(display, n))
                kept.append(n);
        }
    }
    // A previous pair is offered again only when both names still exist. With A, B, C formed and C
    // plus a vanished group selected, the answer is A and B, not C and another. With fewer than
    // two groups it is empty.
    if (kept.size() == 2 || display.groups.size() < 2)
        return kept.size() == 2 ? kept : QStringList{};
    return {display.groups.at(0).name, display.groups.at(1).name};
}

void applyTwoGroups(AssessmentDisplay &display, const QStringList &names)
{
    display.selectedGroupNames = names;
    // Clearing the choice leaves the sort mode as it was.
    if (!names.isEmpty())
        display.sortMode = QStringLiteral("group");
}

QStringList toggleTwoGroupsChoice(const QStringList &chosen, const QString &name)
{
    QStringList next = chosen;
    if (next.removeAll(name) > 0)
        return next;
    // Makes room for one more name, so the result never holds more than two: A, B and a tap on C
    // give B, C.
    while (next.size() >= 2)
        next.removeFirst();
    next.append(name);
    return next;
}

// Tries the place in the list first, then the name. "Groupe 3 (filles)", when not listed, is cut
// to "3" and gives "C"; "Groupe Rouge" gives "R".
QString groupLetter(const QString &groupName, const QStringList &groupNames)
{
    const qsizetype place = groupNames.indexOf(groupName);
    if (place >= 0 && place < 26)
        return QString(QChar(char16_t(u'A' + place)));
    QString rest = groupName;
    // The lazy match ends at the nearest closing parenthesis, so text between two parenthesised
    // parts survives.
    rest.remove(QRegularExpression(QStringLiteral("\\(.*?\\)")));
    rest.remove(QRegularExpression(QStringLiteral("groupe"), QRegularExpression::CaseInsensitiveOption));
    rest = rest.trimmed();
    const QRegularExpressionMatch digits = QRegularExpression(QStringLiteral("(\\d+)")).match(rest);
    if (digits.hasMatch()) {
        bool ok = false;
        // A number too long for 64 bits is read as 1 and gives "A". One outside 1 to 26 falls
        // through to the first character: "27" gives "2".
        qint64 n = digits.captured(1).toLongLong(&ok);
        if (!ok)
            n = 1;
        if (n >= 1 && n <= 26)
            return QString(QChar(char16_t(u'A' + n - 1)));
    }
    if (rest.isEmpty())
        return QStringLiteral("A");
    return rest.left(1).toUpper();
}

QString statusBadge(const QString &attendanceCode)
{
    const QString code = attendanceCode.trimmed().toUpper();
    if (code == u"A")
        return QStringLiteral("ABS");
    if (code == u"ST")
        return QStringLiteral("ST");
    if (code == u"M")
        return QStringLiteral("MAL");
    return QString();
}

} // namespace zoz::assessment

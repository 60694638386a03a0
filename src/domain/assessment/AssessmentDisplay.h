#pragma once

#include "domain/school/StudentRecord.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace zoz::assessment {

// A temporary group as the list filter and order see it.
struct GroupView
{
    QString name;
    QList<qint64> memberIds;

    bool operator==(const GroupView &) const = default;
};

// What the summative grid shows of the class: the toolbar's choices and the groups.
struct AssessmentDisplay
{
    QString genderFilter = QStringLiteral("all"); // "all", "M" or "F"
    QStringList selectedGroupNames;               // in the order chosen; empty: the whole class
    QString sortMode = QStringLiteral("default"); // or "group"
    bool showPhotos = true;
    QList<GroupView> groups;              // the temporary groups, in their order
    QMap<qint64, QString> groupOfStudent; // student id -> name of his group
    QMap<qint64, QString> attendanceCodes;

    bool operator==(const AssessmentDisplay &) const = default;
};

// The filter values that are not a group's name.
inline constexpr const char kAllGroups[] = "all";
inline constexpr const char kTwoGroupsActive[] = "__two_groups_active__";
inline constexpr const char kSelectTwoDialog[] = "__select_two_dialog__";

bool isUnavailable(const AssessmentDisplay &display, qint64 studentId);
bool matchesFilters(const AssessmentDisplay &display, const data::StudentRecord &student);
// Negative when a comes first: available students first, then (in group order) by group, then
// by number (99999 when not a whole number), then by name.
int compareStudents(const AssessmentDisplay &display, const data::StudentRecord &a,
                    const data::StudentRecord &b);
QList<data::StudentRecord> visibleStudents(const AssessmentDisplay &display,
                                           const QList<data::StudentRecord> &students);
// Where the student of this id stands in students; 0 when none has it.
int positionOf(const QList<data::StudentRecord> &students, const std::optional<qint64> &id);

// "Groupe A" -> "G.A".
QString shortGroupName(const QString &name);
// The group filter's value for the selection: "all", a group's name or the two-group value.
QString groupFilterValue(const AssessmentDisplay &display);
// A choice of the filter that does not open the two-group dialog; false when value asks for it.
bool chooseGroupFilter(AssessmentDisplay &display, const QString &value);
// The whole class in the standard order.
void resetDisplay(AssessmentDisplay &display);
// Newly formed groups: the group order, and a selection kept to the names that still exist. A
// student in two groups belongs to the later one.
void applyFormedGroups(AssessmentDisplay &display, const QList<GroupView> &groups);
// The two names the two-group dialog opens with.
QStringList twoGroupsPreselection(const AssessmentDisplay &display);
// The dialog's answer: two names show them group after group, none shows every group again.
void applyTwoGroups(AssessmentDisplay &display, const QStringList &names);
// A tap on a group of the two-group dialog: removes it when chosen, else adds it after dropping
// the earliest choice when two are already chosen.
QStringList toggleTwoGroupsChoice(const QStringList &chosen, const QString &name);

// The one letter of a group's chip: "A" + its place among the groups (up to the 26th), else from
// its name without the parenthesised parts and "groupe": the number n gives the n-th letter,
// an empty rest "A", any other rest its first character upper-cased.
QString groupLetter(const QString &groupName, const QStringList &groupNames);

// The badge of a name row for the day's code: "ABS", "ST" or "MAL"; empty for any other code.
QString statusBadge(const QString &attendanceCode);

} // namespace zoz::assessment

#pragma once

#include "domain/physical_tests/PhysicalGroup.h"
#include "domain/school/CustomGroupMember.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace zoz::livetests {

using physicaltests::PhysicalGroup;
using physicaltests::PhysicalProfile;
using physicaltests::Student;

struct BibColour
{
    const char *name; // UTF-8
    quint32 argb;
};

// The 26 group and bib colours, in swatch order ("Bleu Roi" first).
const QList<BibColour> &physicalGroupPalette();
// Entry position mod 26 of the palette.
quint32 paletteColour(qint64 position);
// The palette name of a colour, else "Couleur personnalisée".
QString bibColorName(quint32 argb);

// Stands for a saved member who is not among the loaded students.
Student placeholderStudent(qint64 studentId, qint64 classroomId);
// Stands for a student without a computed profile: composite score 2.5, level 2, nothing else.
PhysicalProfile placeholderProfile(const Student &student);
bool isPlaceholderProfile(const PhysicalProfile &profile);

// "Groupe physiologique : Q3 (Bon) · Score: 3.0"... for a member; no profile or a placeholder
// reads "Non évalué".
QString profileGroupLabel(const std::optional<PhysicalProfile> &profile);
quint32 profileGroupColor(const std::optional<PhysicalProfile> &profile);

// The group with the fields given replaced; the index stays.
PhysicalGroup copyWith(const PhysicalGroup &group, const std::optional<QString> &name = std::nullopt,
                       std::optional<quint32> colour = std::nullopt,
                       const std::optional<QList<PhysicalProfile>> &members = std::nullopt);

// Four groups by quartile of the composite score, lowest first ("Groupe Faible (Q1)"...); a
// quartile may be empty. None for no profile.
QList<PhysicalGroup> formQuartileGroups(const QList<PhysicalProfile> &profiles);
// The quartile groups, or without profiles the students who are not exempted dealt in turn into
// "Groupe 1 (Rouge)" … "Groupe 4 (Jaune)" as placeholder profiles.
QList<PhysicalGroup> buildGroupsFromProfiles(const QList<PhysicalProfile> &profiles,
                                             const QList<Student> &students);

struct RestoredGroups
{
    QList<PhysicalGroup> groups;
    int leftOut = 0; // saved members who are not among the students given
};
// The saved rows (by group index, then id) as groups in ascending index, indexes kept. A row's
// student comes from students and his profile from profiles, else a placeholder profile; a row
// whose student is not among students is left out, and a group left without members goes. A
// group's name and colour are those of its last row; an empty name reads "Groupe " + index + 1.
RestoredGroups restoreSavedGroups(const QList<data::CustomGroupMember> &rows, const QList<Student> &students,
                                  const QHash<qint64, PhysicalProfile> &profiles);
// The one line telling the teacher that saved members were left out; empty for none.
QString leftOutNotice(int leftOut);
// One row per member in list order; a group without members gives none.
QList<data::CustomGroupMember> groupsToRows(const QList<PhysicalGroup> &groups);

} // namespace zoz::livetests

#pragma once

#include "domain/physical_tests/PhysicalGroup.h"

#include <QHash>
#include <QList>
#include <QString>

namespace zoz::livetests {

using physicaltests::PhysicalGroup;
using physicaltests::PhysicalProfile;
using physicaltests::Student;

// The edits of the groups-and-bibs page. Groups are found by index, never by position.

// Every group loses the student; he is appended to the group of that index.
void moveMember(QList<PhysicalGroup> &groups, qint64 studentId, int targetIndex);
// Every group loses the ticked students; the target gets exactly them, by number (9999 for a
// missing or unreadable one). Students and profiles fall back to placeholders.
void applyAssignment(QList<PhysicalGroup> &groups, int targetIndex, const QList<qint64> &ticked,
                     const QList<Student> &students, const QHash<qint64, PhysicalProfile> &profiles,
                     qint64 classroomId);
// "Groupe n" at the greatest index + 1 (0 without groups), in the palette colour of its index.
int addGroup(QList<PhysicalGroup> &groups);
// False with fewer than two groups; the members go to the end of the first remaining group.
bool deleteGroup(QList<PhysicalGroup> &groups, int index);
// A trimmed, non-empty name replaces the group's; false otherwise.
bool renameGroup(QList<PhysicalGroup> &groups, int index, const QString &name);
void recolourGroup(QList<PhysicalGroup> &groups, int index, quint32 colour);

// The assign dialog's list: not exempted, kept by the gender filter ("ALL", "M" boys, "F" girls
// by the school's gender rule) and by the search (name or Massar code ignoring case, or the number as
// stored).
QList<Student> visibleStudents(const QList<Student> &students, const QString &genderFilter,
                               const QString &search);
// Black at 87 % on colours of relative luminance above 0.6, else white.
quint32 foregroundOn(quint32 argb);
double relativeLuminance(quint32 argb);

} // namespace zoz::livetests

#pragma once

#include "domain/physical_tests/PhysicalGroup.h"

#include <QList>
#include <QString>

namespace zoz::livetests {

using physicaltests::PhysicalGroup;
using physicaltests::PhysicalProfile;

// How the physical groups screen forms its groups.
enum class GroupingMode { homogeneousMixed, homogeneousByGender, heterogeneousBalanced };

// "GroupingMode.homogeneousMixed"...
QString groupingModeText(GroupingMode mode);

// The sort value of a profile for a major criterion code ("COMPOSITE", "FORCE", "VMA", "VITESSE",
// "PUISSANCE", "SOUPLESSE", "TAILLE", "IMC"); an unknown code reads as "COMPOSITE".
double physicalCriterionValue(const PhysicalProfile &profile, const QString &criterion);
// A copy in criterion order: highest value first, equal values by name.
QList<PhysicalProfile> sortedByCriterion(const QList<PhysicalProfile> &profiles, const QString &criterion);

// Every formation is pure and never fails: the number of groups is the requested count held to
// 1 … number of profiles (on each side in the by-gender mode), so no group is empty. Group j
// takes colour (start index + j) mod colours; colours must not be empty.
QList<PhysicalGroup> formPhysicalGroups(const QString &criterion, const QList<quint32> &colours,
                                        GroupingMode mode, int requestedCount,
                                        const QList<PhysicalProfile> &profiles);
// Consecutive slices of the criterion order, the first ones one larger; named prefix + " A"...
QList<PhysicalGroup> formHomogeneousGroups(const QList<quint32> &colours, const QString &criterion,
                                           int requestedCount, const QString &namePrefix,
                                           const QList<PhysicalProfile> &profiles, int startIndex = 0);
// The criterion order dealt in a snake (0, 1, 2, 2, 1, 0, 0...); "Équipe Équilibrée A"...
QList<PhysicalGroup> formBalancedTeams(const QList<quint32> &colours, const QString &criterion,
                                       int requestedCount, const QList<PhysicalProfile> &profiles);

} // namespace zoz::livetests

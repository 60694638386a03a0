#pragma once

#include "domain/association/AssTeam.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::association {

// The sports offered when a team is created; the last entry asks for a typed sport.
const QStringList &teamSports();
inline const QString kCustomSport = QStringLiteral("Autre sport...");

// The playing positions of a sport, looked up by its exact spelling; any other sport gets the
// general list. The first is the one chosen at first.
QStringList positionsForSport(const QString &sport);
// The extra entry that ends every position choice, and what choosing it means.
inline const QString kCustomPosition = QStringLiteral("Autre poste...");
inline const QString kCustomPositionLabel = QStringLiteral("+ Autre poste (Saisie libre)...");

// The position a form gives: the trimmed typed text in custom mode (possibly empty), else the
// chosen entry.
QString chosenPosition(bool customMode, const QString &customText, const QString &chosen);

// A jersey text read as a whole number; none when it is not one (the stored number then stays).
std::optional<int> parseJerseyNumber(const QString &text);

// The membership of another student of the team that wears the number, if any (assignment).
std::optional<AssTeamMember> jerseyWornByOtherStudent(const QList<AssTeamMember> &yearMembers, qint64 teamId,
                                                      int number, qint64 studentId);
// Whether another membership of the team wears the number (editing a member).
bool jerseyWornByOtherMembership(const QList<AssTeamMember> &yearMembers, qint64 teamId, int number,
                                 qint64 membershipId);

} // namespace zoz::association

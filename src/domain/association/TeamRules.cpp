/*
 * Holds the fixed choices of the team forms and the small checks made on what is entered there.
 * The sport and position lists are constant tables, while the other functions work only on their
 * arguments. parseJerseyNumber turns the typed text into the number that the two jersey searches
 * expect. These searches differ in whom they exempt: one a student, the other a single membership.
 */
#include "domain/association/TeamRules.h"

#include <QHash>

namespace zoz::association {

// These names double as the lookup keys in positionsForSport. Changing a spelling in one place
// only would send that sport to the general list.
const QStringList &teamSports()
{
    static const QStringList sports{
        QStringLiteral("Football"),   QStringLiteral("Basketball"),      QStringLiteral("Handball"),
        QStringLiteral("Volleyball"), QStringLiteral("Athlétisme"),      QStringLiteral("Gymnastique"),
        QStringLiteral("Badminton"),  QStringLiteral("Tennis de table"), kCustomSport};
    return sports;
}

// The custom sport entry has no key of its own, so it gets the general list like a typed sport.
QStringList positionsForSport(const QString &sport)
{
    // Shared by badminton and table tennis, so a change here reaches both.
    static const QStringList racket{QStringLiteral("Joueur Simple"), QStringLiteral("Joueur Double"),
                                    QStringLiteral("Joueur Mixte")};
    static const QHash<QString, QStringList> bySport{
        {QStringLiteral("Football"),
         {QStringLiteral("Gardien de but"), QStringLiteral("Défenseur central"),
          QStringLiteral("Latéral droit"), QStringLiteral("Latéral gauche"),
          QStringLiteral("Milieu défensif"), QStringLiteral("Milieu offensif"),
          QStringLiteral("Ailier droit"), QStringLiteral("Ailier gauche"),
          QStringLiteral("Avant-centre / Buteur")}},
        {QStringLiteral("Basketball"),
         {QStringLiteral("Meneur (Point Guard)"), QStringLiteral("Arrière (Shooting Guard)"),
          QStringLiteral("Ailier (Small Forward)"), QStringLiteral("Ailier fort (Power Forward)"),
          QStringLiteral("Pivot (Center)")}},
        {QStringLiteral("Handball"),
         {QStringLiteral("Gardien de but"), QStringLiteral("Ailier gauche"), QStringLiteral("Ailier droit"),
          QStringLiteral("Arrière gauche"), QStringLiteral("Arrière droit"), QStringLiteral("Demi-centre"),
          QStringLiteral("Pivot")}},
        {QStringLiteral("Volleyball"),
         {QStringLiteral("Passeur"), QStringLiteral("Réceptionneur-attaquant"), QStringLiteral("Central"),
          QStringLiteral("Pointu (Attaquant)"), QStringLiteral("Libéro")}},
        {QStringLiteral("Athlétisme"),
         {QStringLiteral("Sprinteur (100m / 200m / 400m)"), QStringLiteral("Demi-fond (800m / 1500m)"),
          QStringLiteral("Fond (3000m / 5000m)"), QStringLiteral("Sauteur (Longueur / Hauteur)"),
          QStringLiteral("Lanceur (Poids / Javelot)"), QStringLiteral("Relayeur")}},
        {QStringLiteral("Gymnastique"),
         {QStringLiteral("Gymnaste Sol"), QStringLiteral("Gymnaste Saut de cheval"),
          QStringLiteral("Gymnaste Barres"), QStringLiteral("Général")}},
        {QStringLiteral("Badminton"), racket},
        {QStringLiteral("Tennis de table"), racket},
    };
    static const QStringList general{QStringLiteral("Joueur"), QStringLiteral("Attaquant"),
                                     QStringLiteral("Défenseur"), QStringLiteral("Capitaine"),
                                     QStringLiteral("Remplaçant")};
    return bySport.value(sport, general);
}

// Only typed text is trimmed; a chosen entry is returned exactly as listed.
QString chosenPosition(bool customMode, const QString &customText, const QString &chosen)
{
    return customMode ? customText.trimmed() : chosen;
}

// The whole text must be a number: " 07 " gives 7, while an empty text, "7a" or a number too large
// for an int gives none. No range is applied, so 0 and negative numbers are read too.
std::optional<int> parseJerseyNumber(const QString &text)
{
    bool ok = false;
    const int n = text.trimmed().toInt(&ok, 10);
    if (!ok)
        return std::nullopt;
    return n;
}

// Returns the first match in list order, so the caller can tell who wears the number. The
// student's own memberships are skipped, so giving a student the number they already wear is no
// conflict. The team test is needed because the list may hold members of several teams.
std::optional<AssTeamMember> jerseyWornByOtherStudent(const QList<AssTeamMember> &yearMembers, qint64 teamId,
                                                      int number, qint64 studentId)
{
    for (const AssTeamMember &m : yearMembers) {
        if (m.teamId == teamId && m.jerseyNumber == number && m.studentId != studentId)
            return m;
    }
    return std::nullopt;
}

// Exempts one membership by its id, so saving a member with an unchanged number finds no conflict.
// If membership 12 is being edited and 15 wears 9 in the same team, 9 is taken; if only 12 wears
// it, it is free. Unlike the search by student, another membership of the same student counts
// here.
bool jerseyWornByOtherMembership(const QList<AssTeamMember> &yearMembers, qint64 teamId, int number,
                                 qint64 membershipId)
{
    for (const AssTeamMember &m : yearMembers) {
        if (m.teamId == teamId && m.jerseyNumber == number && m.id != membershipId)
            return true;
    }
    return false;
}

} // namespace zoz::association

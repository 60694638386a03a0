/*
 * Keeps a fixed bank of sports criteria in memory and converts a practice level into its label and
 * its points. A practice level counts from 1, while the descriptions of a criterion and the label
 * table are arrays counted from 0, so level 3 is found at index 2 in both. The points are not
 * stored per level but computed from the criterion's maxPoints. The functions keep no state apart
 * from the bank, which is never changed once built.
 */
#include "data/CommonCriteriaBank.h"

namespace zoz::data {

// Returns a reference to one shared list, so calls after the first cost nothing and callers see
// the same entries at the same positions. The reference stays good until the program's static
// objects are destroyed.
const QList<BankCriterion> &commonCriteriaBank()
{
    // Built on the first call; C++ makes that initialisation happen once even when several threads
    // arrive together. Each entry is filled by position, in the order of BankCriterion's fields:
    // sport, label, type, maximum, then the inner braces for the four descriptions, weakest level
    // first. Reordering the struct's fields means reordering these entries. A fourth description
    // left out would still compile and give a null string, so a new entry needs its four texts
    // counted.
    static const QList<BankCriterion> bank{
        {QStringLiteral("Football"), QStringLiteral("Conduite de balle & Dribble"), QStringLiteral("individual"), 5.0,
         {QStringLiteral("Perte fréquente de balle sous pression, regard fixé au sol"),
          QStringLiteral("Maîtrise en vitesse lente, regard intermittent sur le jeu"),
          QStringLiteral("Prise d'information et conduite fluide avec changements de rythme"),
          QStringLiteral("Élimination directe, protection de balle et vista parfaite")}},
        {QStringLiteral("Football"), QStringLiteral("Organisation collective & Démarquage"), QStringLiteral("collective"), 5.0,
         {QStringLiteral("Regroupement autour du ballon, peu de démarquage"),
          QStringLiteral("Occupation de l'espace ébauchée, appels de balle tardifs"),
          QStringLiteral("Démarquage dans les intervalles et soutien du porteur"),
          QStringLiteral("Jeu collectif structuré, appels et contre-appels coordonnés")}},
        {QStringLiteral("Basketball"), QStringLiteral("Tir en suspension & Double-pas"), QStringLiteral("individual"), 5.0,
         {QStringLiteral("Double-pas non coordonné, tir sans équilibre ni visée"),
          QStringLiteral("Double-pas réussi sans opposition, tir à courte distance"),
          QStringLiteral("Tir en suspension stable et double-pas en course"),
          QStringLiteral("Tir efficace sous pression et double-pas des deux côtés")}},
        {QStringLiteral("Basketball"), QStringLiteral("Jeu rapide & Transposition attaque/défense"), QStringLiteral("collective"), 5.0,
         {QStringLiteral("Repli lent, l'équipe reste figée après la perte du ballon"),
          QStringLiteral("Repli et relance amorcés, mais avec retard"),
          QStringLiteral("Contre-attaque rapide et repli défensif organisé"),
          QStringLiteral("Transitions immédiates, surnombre créé et exploité")}},
        {QStringLiteral("Volleyball"), QStringLiteral("Passe haute & Manchette de réception"), QStringLiteral("individual"), 5.0,
         {QStringLiteral("Frappes imprécises, placement sous le ballon absent"),
          QStringLiteral("Manchette et passe réussies sur balle facile"),
          QStringLiteral("Réception orientée et passe haute précise vers le passeur"),
          QStringLiteral("Contrôle constant en réception et passe placée sous pression")}},
        {QStringLiteral("Volleyball"), QStringLiteral("Organisation en 3 touches & Couverture"), QStringLiteral("collective"), 5.0,
         {QStringLiteral("Renvoi direct du ballon, pas de construction"),
          QStringLiteral("Deux touches fréquentes, couverture du terrain partielle"),
          QStringLiteral("Attaque construite en trois touches, couverture organisée"),
          QStringLiteral("Rôles répartis, couverture de l'attaquant et rotations maîtrisées")}},
        {QStringLiteral("Handball"), QStringLiteral("Tir à l'aile / aux 9m & Dribble"), QStringLiteral("individual"), 5.0,
         {QStringLiteral("Dribble tête baissée, tir sans élan ni cible"),
          QStringLiteral("Dribble contrôlé sans opposition, tir en appui"),
          QStringLiteral("Tir en suspension cadré et dribble en progression"),
          QStringLiteral("Tir varié et puissant, dribble au service du débordement")}},
        {QStringLiteral("Handball"), QStringLiteral("Jeu en montée de balle & Défense alignée"), QStringLiteral("collective"), 5.0,
         {QStringLiteral("Montée de balle individuelle, défense désorganisée"),
          QStringLiteral("Passes vers l'avant amorcées, défense alignée par moments"),
          QStringLiteral("Montée de balle collective rapide, défense alignée et mobile"),
          QStringLiteral("Circulation rapide du ballon, défense solidaire et récupérations")}},
        {QStringLiteral("Course de vitesse"), QStringLiteral("Mise en action & Efficacité de la foulée"), QStringLiteral("individual"), 6.0,
         {QStringLiteral("Départ tardif, foulée courte et buste en arrière"),
          QStringLiteral("Départ correct, foulée régulière mais peu ample"),
          QStringLiteral("Mise en action rapide, foulée ample avec bras actifs"),
          QStringLiteral("Réaction immédiate, foulée puissante et vitesse maintenue jusqu'à la ligne")}},
        {QStringLiteral("Saut en longueur"), QStringLiteral("Course d'élan & Impulsion"), QStringLiteral("individual"), 6.0,
         {QStringLiteral("Course d'élan irrégulière, impulsion à deux pieds ou mordue"),
          QStringLiteral("Élan étalonné, impulsion sur un pied sans accélération"),
          QStringLiteral("Élan accéléré, impulsion active et suspension équilibrée"),
          QStringLiteral("Élan rythmé jusqu'à la planche, impulsion explosive et réception groupée")}},
        {QStringLiteral("Lancer de poids"), QStringLiteral("Placement & Transmission des forces"), QStringLiteral("individual"), 6.0,
         {QStringLiteral("Poids lancé du bras, sans appui des jambes"),
          QStringLiteral("Placement de profil correct, poussée encore segmentaire"),
          QStringLiteral("Poussée des jambes au bras enchaînée, coude haut"),
          QStringLiteral("Chaîne de forces complète et rapide, trajectoire et équilibre maîtrisés")}},
        {QStringLiteral("Gymnastique"), QStringLiteral("Exécution technique des éléments acrobatiques"), QStringLiteral("individual"), 6.0,
         {QStringLiteral("Roulades écrasées, manque de tonus et d'alignement corporel"),
          QStringLiteral("Éléments simples réussis (roulade avant/arrière, ATR maintenu 1s)"),
          QStringLiteral("Roue et rondade dynamiques avec alignement des segments"),
          QStringLiteral("Enchaînement gymnique complexe fluide, amplitude et maintien parfait")}},
    };
    return bank;
}

// Accepts any integer: a level outside 1 to 4 gets the label of the nearest end, so 0 reads as
// level 1 and 7 as level 4.
QString bankLevelLabel(int practiceLevel)
{
    // The position in this table is the level minus one, so the order of the labels carries their
    // meaning.
    static const char *const labels[] = {"Niveau 1 (Débutant)", "Niveau 2 (Intermédiaire)", "Niveau 3 (Avancé)",
                                         "Niveau 4 (Confirmé)"};
    // The bound is applied before the subtraction, which keeps the index within 0 to 3. The labels
    // hold accented letters, hence the UTF-8 decoding.
    return QString::fromUtf8(labels[qBound(1, practiceLevel, 4) - 1]);
}

// Unlike bankLevelLabel(), this does not bound the level, so the caller must pass 1 to 4: level 0
// gives 0 points and level 5 gives more than the maximum.
double bankLevelPoints(double maxPoints, int practiceLevel)
{
    // The product is already a double, so quarters are kept: 5.0 at level 3 gives 3.75, 6.0 at
    // level 1 gives 1.5, and level 4 gives back the full maximum.
    return maxPoints * practiceLevel / 4.0;
}

} // namespace zoz::data

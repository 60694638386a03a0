/*
 * Holds a built-in table of assessment criteria for athletics events and ball sports, and finds
 * the entry that suits a sport name. buildTemplates assembles the table with two small helpers,
 * sportCriteriaTemplates keeps one copy of it, and templateForSport searches that copy. The search
 * compares the name with the template names first and falls back on the keyword rows only when
 * that fails. Those rows point to a template by its exact name, so renaming a template means
 * changing its keyword row as well. A name that neither pass can place gets no template, and so
 * does one decided by the endurance row.
 */
#include "domain/assessment/SportCriteriaTemplates.h"

#include <QStringView>

#include <array>

namespace zoz::assessment {

namespace {

// Copies the label out of the view, so the option owns its text. The last field starts as an empty
// string for every built-in option.
TemplateOption option(QStringView label, int level)
{
    return {label.toString(), level, QString()};
}

// The type is plain text, "individual" or "collective" throughout the table, and has to agree with
// the list the criterion is placed in. The options are taken by value and moved into the result,
// in the order in which they were written.
TemplateCriterion criterion(QStringView label, QStringView type, QList<TemplateOption> options)
{
    return {label.toString(), type.toString(), std::move(options)};
}

// Each entry holds a name, a flag, the individual criteria and the collective ones. The flag is
// true for the athletics events, which leave the last list empty, and false for the ball sports,
// which fill both lists. Levels start at 1 in every criterion and rise without gaps, but options
// can share one: "En retard" and "En avance" are both 1, "À temps" is 2. The highest level varies
// from 2 to 4 between criteria. Entry order matters because templateForSport takes the first
// match: "saut" alone gives "Saut en hauteur", which stands before "Saut en longueur".
QList<SportCriteriaTemplate> buildTemplates()
{
    // clang-format off
    return {
        {QStringLiteral("Course de vitesse"),
         true,
         {
            criterion(u"Réaction au signal", u"individual", {option(u"En retard", 1), option(u"En avance", 1), option(u"À temps", 2)}),
            criterion(u"Redressement", u"individual", {option(u"Brusque", 1), option(u"Progressif", 2)}),
            criterion(u"Course", u"individual", {option(u"Désaxée", 1), option(u"Axée", 2)}),
            criterion(u"Arrivée", u"individual", {option(u"Décéléré", 1), option(u"Sauter", 1), option(u"Accéléré", 2)})
         },
         {}},
        {QStringLiteral("Course de haies"),
         true,
         {
            criterion(u"Franchissement de la haie", u"individual", {option(u"Faible", 1), option(u"Moyenne", 2), option(u"Bonne", 3)}),
            criterion(u"Attaque de la haie", u"individual", {option(u"Faible", 1), option(u"Moyenne", 2), option(u"Bonne", 3)}),
            criterion(u"Reprise d'appui", u"individual", {option(u"Faible", 1), option(u"Moyenne", 2), option(u"Bonne", 3)}),
            criterion(u"Régularité d’appuis inter-haies", u"individual", {option(u"Change", 1), option(u"Fixe", 2)})
         },
         {}},
        {QStringLiteral("Saut en hauteur"),
         true,
         {
            criterion(u"Élan (Rythme)", u"individual", {option(u"Course-arrêt-impulsion", 1), option(u"Course-piétinement-impulsion", 2), option(u"Course continue-impulsion", 3)}),
            criterion(u"Élan (Forme)", u"individual", {option(u"Droite", 1), option(u"Droite curviligne", 2), option(u"Curviligne-droite", 3)}),
            criterion(u"Impulsion (Lieu)", u"individual", {option(u"Loin", 1), option(u"Près", 2)}),
            criterion(u"Suspension", u"individual", {option(u"Accroupi", 1), option(u"Corps parallèle à la barre", 2), option(u"Esquive corps cambré / boomerang", 3)}),
            criterion(u"Chute", u"individual", {option(u"Perpendiculaire à la barre", 1), option(u"Intermédiaire", 2), option(u"Parallèle à la barre", 3)})
         },
         {}},
        {QStringLiteral("Course de relais"),
         true,
         {
            criterion(u"Relayé (Donneur)", u"individual", {option(u"Position de départ", 1), option(u"Déclenchement au bon moment", 2)}),
            criterion(u"Relayeur (Receveur)", u"individual", {option(u"Position d'attente", 1), option(u"Utilisation d'une marque", 2), option(u"Bras tendu au signal", 3)}),
            criterion(u"Transmission", u"individual", {option(u"Mains opposées", 1), option(u"Technique correcte", 2), option(u"Dans la zone & vitesse rapide", 3)})
         },
         {}},
        {QStringLiteral("Saut en longueur"),
         true,
         {
            criterion(u"Course d’élan", u"individual", {option(u"Décélérée", 1), option(u"Accélérée", 2)}),
            criterion(u"Piétinement", u"individual", {option(u"Oui", 1), option(u"Non", 2)}),
            criterion(u"Impulsion", u"individual", {option(u"Avant-bas", 1), option(u"Avant-haut", 2)}),
            criterion(u"Réception", u"individual", {option(u"Assis vers l'arrière", 1), option(u"Assis vers l'avant", 2), option(u"Debout", 3)})
         },
         {}},
        {QStringLiteral("Lancer de poids"),
         true,
         {
            criterion(u"Tenue de l’engin", u"individual", {option(u"Éloigné", 1), option(u"Base des doigts", 2), option(u"Collé au cou", 3)}),
            criterion(u"Coude", u"individual", {option(u"Près du corps", 1), option(u"Dégagé", 2)}),
            criterion(u"Élan", u"individual", {option(u"Sans élan / Statique", 1), option(u"Avec élan", 2)}),
            criterion(u"Appuis", u"individual", {option(u"Pas sursautant", 1), option(u"Bord interne", 2), option(u"Pose rapide des jambes", 3)}),
            criterion(u"Exploitation du plateau", u"individual", {option(u"Minimale", 1), option(u"Moyenne", 2), option(u"Maximale", 3)}),
            criterion(u"Angle d'envol", u"individual", {option(u"Bas ou Lobé", 1), option(u"Haut et avant (45°)", 2)}),
            criterion(u"Fin de geste", u"individual", {option(u"Passage par-dessus le butoir", 1), option(u"Équilibre final", 2)}),
            criterion(u"Sortie", u"individual", {option(u"Avant / Nul", 1), option(u"Moitié arrière", 2)})
         },
         {}},
        {QStringLiteral("Lancer du disque"),
         true,
         {
            criterion(u"Tenue de l'engin", u"individual", {option(u"Prise crispée", 1), option(u"Doigts écartés & poignet souple", 2), option(u"Bras tendu, sortie index, rotation horaire", 3)}),
            criterion(u"Placement et rotation", u"individual", {option(u"Départ hésitant", 1), option(u"Pivot sur pointes & bras tendu", 2), option(u"Départ dos décalé, corps redressé, fixation plot", 3)}),
            criterion(u"Trajectoire et validité", u"individual", {option(u"Disque oscillant ou hors secteur", 1), option(u"Retombée dans l'aire", 2), option(u"Disque à plat, rotation horaire, axé", 3)})
         },
         {}},
        {QStringLiteral("Lancer de javelot"),
         true,
         {
            criterion(u"Tenue et posture", u"individual", {option(u"Lancer de face", 1), option(u"Javelot tenu correctement, profil", 2), option(u"Coude avant haut, engin près du corps", 3)}),
            criterion(u"Vitesse donnée", u"individual", {option(u"Départ lent", 1), option(u"Grande vitesse / Accélération", 2)}),
            criterion(u"Trajectoire", u"individual", {option(u"Lancer hors axe", 1), option(u"Pointe au niveau de l'œil, dans l'axe", 2), option(u"Forme optimale de la courbe", 3)})
         },
         {}},
        {QStringLiteral("Volleyball"),
         false,
         {
            criterion(u"Touche de balle", u"individual", {option(u"Mauvaise (M)", 1), option(u"Moyenne (Moy)", 2), option(u"Bonne (B)", 3)}),
            criterion(u"R-Manchette", u"individual", {option(u"Mauvaise (M)", 1), option(u"Moyenne (Moy)", 2), option(u"Bonne (B)", 3)}),
            criterion(u"Smash (Attaque)", u"individual", {option(u"Mauvais (M)", 1), option(u"Moyen (Moy)", 2), option(u"Bon (B)", 3)}),
            criterion(u"Service", u"individual", {option(u"Mauvais (M)", 1), option(u"Moyen (Moy)", 2), option(u"Bon (B)", 3)})
         },
         {
            criterion(u"Perte de balle", u"collective", {option(u"P3 (Très fréquent)", 1), option(u"P2 (Fréquent)", 2), option(u"P1 (Rare)", 3), option(u"P0 (Aucune perte / Conservation)", 4)}),
            criterion(u"Organisation du renvoi", u"collective", {option(u"R1 (1 touche directe)", 1), option(u"R2 (2 touches)", 2), option(u"R3 (3 touches organisées)", 3)}),
            criterion(u"Service d'équipe", u"collective", {option(u"Non Réussi (NR)", 1), option(u"Réussi (R)", 2)})
         }},
        {QStringLiteral("Basketball"),
         false,
         {
            criterion(u"Passe", u"individual", {option(u"Mauvaise (M)", 1), option(u"Moyenne (Moy)", 2), option(u"Bonne (B)", 3)}),
            criterion(u"Réception", u"individual", {option(u"Stationné / bloqué", 1), option(u"En mouvement", 2)}),
            criterion(u"Tir", u"individual", {option(u"Aléatoire", 1), option(u"Ciblé", 2)})
         },
         {
            criterion(u"Attaque", u"collective", {option(u"N1 (Jeu direct désorganisé)", 1), option(u"N2 (Progression avec passes)", 2), option(u"N3 (Circulation et tir démarqué)", 3)}),
            criterion(u"Défense", u"collective", {option(u"N1 (Passivité défensive)", 1), option(u"N2 (Gêne individuelle)", 2), option(u"N3 (Entraide & interception)", 3)}),
            criterion(u"Gain de match", u"collective", {option(u"Non", 1), option(u"Oui", 2)})
         }},
        {QStringLiteral("Football"),
         false,
         {
            criterion(u"Conduite & Dribble", u"individual", {option(u"Hésitante / Perte rapide (N1)", 1), option(u"Sous contrôle moyen (N2)", 2), option(u"Fluide en mouvement (N3)", 3)}),
            criterion(u"Passe & Contrôle", u"individual", {option(u"Imprécise / Rebond incontrôlé (N1)", 1), option(u"Dosée vers partenaire arrêté (N2)", 2), option(u"Précise dans la course (N3)", 3)}),
            criterion(u"Tir & Finition", u"individual", {option(u"Non cadré / Faible puissance (N1)", 1), option(u"Cadré sans danger (N2)", 2), option(u"Placé et puissant (N3)", 3)})
         },
         {
            criterion(u"Transition offensive", u"collective", {option(u"Progression difficile (N1)", 1), option(u"Passe vers l'avant (N2)", 2), option(u"Appui / Soutien et décalage (N3)", 3)}),
            criterion(u"Repli défensif & Bloc", u"collective", {option(u"Passif après perte (N1)", 1), option(u"Repli individuel (N2)", 2), option(u"Bloc équipe compact et cadrage (N3)", 3)}),
            criterion(u"Efficacité collective", u"collective", {option(u"Peu d'occasions créées (N1)", 1), option(u"Occasions créées (N2)", 2), option(u"Occasions concrétisées et gain (N3)", 3)})
         }},
        {QStringLiteral("Handball"),
         false,
         {
            criterion(u"Dribble & Déplacement", u"individual", {option(u"Arrêt forcé / Mauvais appuis (N1)", 1), option(u"Dribble utile (N2)", 2), option(u"Enchaînement dribble-passe dynamique (N3)", 3)}),
            criterion(u"Passe & Réception active", u"individual", {option(u"Passe hasardeuse / Réception manquée (N1)", 1), option(u"Passe sécurisée (N2)", 2), option(u"Passe tendue et réception en course (N3)", 3)}),
            criterion(u"Tir (Suspension / Appui)", u"individual", {option(u"Tir contré / Non cadré (N1)", 1), option(u"Tir en appui cadré (N2)", 2), option(u"Tir en suspension placé (N3)", 3)})
         },
         {
            criterion(u"Montée de balle rapide", u"collective", {option(u"Ralentissement systématique (N1)", 1), option(u"Montée désordonnée (N2)", 2), option(u"Contre-attaque fluide et rapide (N3)", 3)}),
            criterion(u"Organisation défensive", u"collective", {option(u"Alignement rompu (N1)", 1), option(u"Défense individuelle stricte (N2)", 2), option(u"Défense en zone solidaire et dissuasive (N3)", 3)}),
            criterion(u"Continuité du jeu collectif", u"collective", {option(u"Actions isolées (N1)", 1), option(u"Fixation simple (N2)", 2), option(u"Fixation / Décalage et supériorité (N3)", 3)})
         }}
    };
    // clang-format on
}

// One row of the fallback search: several words that lead to the same template. It stores views on
// string literals, which live as long as the program, so the whole table can be a compile-time
// constant without owning any text.
struct Keyword
{
    // Lowercase, because they are searched for in a lowercased name. The endurance row uses all
    // six places; shorter rows leave the rest as empty views, which the search has to skip. A row
    // with a seventh word would not compile until the array is made larger.
    std::array<QStringView, 6> words;
    // Must equal a template's name exactly, capitals and accents included, since it is compared
    // without any lowercasing. A spelling that differs gives the same result as an empty one: the
    // row still decides, but no template is returned.
    QStringView templateName; // empty: no template
};

// Tried from top to bottom once no template name matched; the first row with a word the name
// contains decides.
constexpr std::array<Keyword, 13> kKeywords = {{
    {{u"vitesse", u"100m", u"60m"}, u"Course de vitesse"},
    {{u"haie"}, u"Course de haies"},
    {{u"durée", u"duree", u"demi-fond", u"fond", u"1000m", u"600m"}, u""},
    {{u"hauteur"}, u"Saut en hauteur"},
    {{u"longueur"}, u"Saut en longueur"},
    {{u"relais"}, u"Course de relais"},
    {{u"poids"}, u"Lancer de poids"},
    {{u"disque"}, u"Lancer du disque"},
    {{u"javelot"}, u"Lancer de javelot"},
    {{u"volley"}, u"Volleyball"},
    {{u"basket"}, u"Basketball"},
    {{u"foot"}, u"Football"},
    {{u"hand"}, u"Handball"},
}};

} // namespace

// Returns a reference to the one shared list, so callers can iterate over it without copying and
// the reference stays valid while the program runs.
const QList<SportCriteriaTemplate> &sportCriteriaTemplates()
{
    // Built on the first call and kept from then on. The language guarantees that this
    // initialisation happens once, even when several threads make the first call together.
    static const QList<SportCriteriaTemplate> templates = buildTemplates();
    return templates;
}

// Works in two passes, template names and then keywords, and the first hit ends the search. "Saut
// longueur" shows why the second pass exists: it neither contains "saut en longueur" nor is
// contained in it, yet the word "longueur" still leads to that template. The result is a copy, so
// a caller can change it without touching the shared list.
std::optional<SportCriteriaTemplate> templateForSport(const QString &sportName)
{
    // Lowercasing keeps accents, which is why the endurance row lists both "durée" and "duree".
    const QString key = sportName.toLower().trimmed();
    for (const SportCriteriaTemplate &t : sportCriteriaTemplates()) {
        const QString name = t.name.toLower().trimmed();
        // Containment is accepted in both directions. A longer name such as "Football en salle"
        // contains the template name, while a short one such as "hand" is contained in "handball".
        // A short name that fits several templates takes the earliest: "course" gives "Course de
        // vitesse", although the hurdles and the relay contain the word too.
        if (key == name || key.contains(name) || name.contains(key))
            return t;
    }
    // Row order settles names that hold words from several rows: "vitesse" is tried before
    // "relais", so a name with both goes to the sprint template unless the first pass has already
    // matched it.
    for (const Keyword &row : kKeywords) {
        for (QStringView word : row.words) {
            // The empty check is essential: every string contains the empty string, so without it
            // the unused places of the first row would match any name and the later rows would
            // never be reached.
            if (word.isEmpty() || !key.contains(word))
                continue;
            // Turns the row's template name into the template itself by searching the shared list
            // again. For the endurance row this loop finds nothing and control passes to the
            // return below it.
            for (const SportCriteriaTemplate &t : sportCriteriaTemplates()) {
                if (!row.templateName.isEmpty() && t.name == row.templateName)
                    return t;
            }
            // Leaves both loops as soon as a matching row has no template. "Course de durée" ends
            // here: no template name fits it, "durée" matches the third row, and the rows after it
            // are not tried.
            return std::nullopt;
        }
    }
    // Reached when no template name and no keyword fits, as with "Natation". Callers must
    // therefore test the optional before using it.
    return std::nullopt;
}

} // namespace zoz::assessment

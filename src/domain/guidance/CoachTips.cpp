/*
 * Holds the French texts of the contextual tips and of the help request about a tip. The functions
 * are stateless: the tips are built anew on each call, and remembering that one was seen is left
 * to the caller, under the key that coachTipSeenKey derives from the tip's id.
 */
#include "domain/guidance/CoachTips.h"

namespace zoz::guidance {

// "class_hub" gives "coach_tip_seen_class_hub". Changing a tip's id changes its key, so a record
// stored under the former id no longer matches.
QString coachTipSeenKey(const QString &tipId)
{
    return QString(kCoachTipSeenPrefix) + tipId;
}

// The braces fill CoachTipContent by position: id, title, message, then the bullets. Reordering
// the struct's fields would move the texts without a compile error wherever the types still fit.
CoachTipContent classHubTip()
{
    return {
        QStringLiteral("class_hub"),
        QStringLiteral("Hub de la classe & Pilotage"),
        QStringLiteral("Bienvenue dans le tableau de bord de votre classe. C'est le point névralgique pour "
                       "gérer l'ensemble de vos activités pédagogiques :"),
        {QStringLiteral("Cycles d'apprentissage : accédez aux séances, barèmes et bilans trimestriels."),
         QStringLiteral("Tests physiques : effectuez les tests VMA / Navette Luc Léger et Sprint directement "
                        "au sifflet."),
         QStringLiteral("Appel & Présences : pointez rapidement les présences, absences et dispenses au "
                        "terrain."),
         QStringLiteral("Gérer la classe : importez ou complétez la liste des élèves (Massar) et ajustez "
                        "l'emploi du temps.")}};
}

CoachTipContent attendanceTip()
{
    return {QStringLiteral("attendance_screen"),
            QStringLiteral("Pointage de l'Assiduité & Tenue"),
            QStringLiteral("Enregistrez la présence et le comportement de vos élèves directement au début de "
                           "votre séance :"),
            {QStringLiteral(
                 "Pointage rapide : touchez un élève pour basculer son statut (P = Présent, A = Absent, "
                 "R = Retard, M = Malade, ST = Sans Tenue, SD = Sans Dossard, AV = Avertissement)."),
             QStringLiteral("Exclusion des dispensés : les élèves dispensés médicaux sont automatiquement "
                            "identifiés et neutralisés des pénalités."),
             QStringLiteral("Bouton \"Tout présent\" : gagnez du temps en marquant l'ensemble de la classe "
                            "présente d'un seul clic.")}};
}

// The title is inserted as given and the full stop is added here, so pass a title without its own
// final punctuation.
QString helpRequestText(const QString &tipTitle)
{
    return QStringLiteral("Bonjour l'équipe ZozidORE, je souhaite recevoir une explication personnalisée "
                          "concernant l'utilisation de : ") +
           tipTitle + u'.';
}

QString helpRequestSubject(const QString &tipTitle)
{
    return QStringLiteral("Demande d'explication ZozidORE - ") + tipTitle;
}

} // namespace zoz::guidance

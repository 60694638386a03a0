/*
 * Assembles the grading rules of one level as ready-to-show text. The motor and behaviour maxima
 * are read first, and the rows then split the 20 points into a motor block and the remainder.
 * Component figures come from the same tables and rules that grading uses, so the sheet follows
 * them when they change. Nothing is cached: each call builds a new sheet.
 */
#include "domain/gymnastics/GymGradingRulesSheet.h"

#include "domain/gymnastics/GymExecutionTexts.h"
#include "domain/gymnastics/GymMaxima.h"
#include "domain/gymnastics/GymProgrammeSheet.h"
#include "domain/gymnastics/GymRoutineGrading.h"
#include "domain/marks/BehaviourMax.h"
#include "platform/text/DecimalFormat.h"

#include <QStringList>

namespace zoz::gymnastics {

using platform::formatFixed;

namespace {

// "5 éléments requis (3x A à 1.00 pt, 2x B à 1.50 pt)": each class at its own value.
QString requiredElements(const QString &level)
{
    const QMap<GymDifficulty, int> counts = gymRequiredElementCountsForLevel(level);
    // Counts and values come from two separate tables that have to agree: count times value,
    // summed over the classes, gives the level's difficulty maximum. For TC that is 2 × 0.5 + 3 ×
    // 1.0 + 2 × 1.5 = 7.
    const QMap<GymDifficulty, double> values = gymElementValuesForLevel(level);
    int total = 0;
    QStringList parts;
    // QMap iterates in key order, so the classes are listed in the order of the enum. The 1.0
    // passed to value() applies only to a required class that has no value of its own, which the
    // current tables do not contain.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        total += it.value();
        parts << QString::number(it.value()) + QStringLiteral("x ") + gymDifficultyLetter(it.key()) +
                     QStringLiteral(" à ") + formatFixed(values.value(it.key(), 1.0), 2) +
                     QStringLiteral(" pt");
    }
    return QString::number(total) + QStringLiteral(" éléments requis (") + parts.join(QStringLiteral(", ")) +
           u')';
}

} // namespace

GymGradingRulesSheet gymGradingRulesSheet(const QString &level)
{
    const double motor = motorScoreMaxForLevel(level);
    const double behaviour = marks::behaviourMaxForLevel(level);
    const double base = gymExecutionScoreMax(level);

    GymGradingRulesSheet sheet;
    sheet.title = QStringLiteral("Grille Officielle d'Évaluation Gymnique OP ") + gymProgrammeName(level);
    sheet.subtitle = QStringLiteral("Niveau ") + level +
                     QStringLiteral(" · Répartition des points selon les Orientations Pédagogiques");
    sheet.motorPill = formatFixed(motor, 1) + QStringLiteral(" / 20 pts");
    sheet.motorRows.append({QStringLiteral("Difficulté (D)"), requiredElements(level),
                            formatFixed(gymDifficultyScoreMax(level), 2) + QStringLiteral(" pts")});
    // The number of families to cover and the points for each depend on the level, but the total
    // of 8 families is written into the sentence and must be edited by hand if the vocabulary
    // changes.
    sheet.motorRows.append({QStringLiteral("Exigences de Familles (F)"),
                            QStringLiteral("Au moins ") + QString::number(gymFamiliesCounted(level)) +
                                QStringLiteral(" familles distinctes parmi les 8 familles gymniques (") +
                                formatFixed(gymFamilyPoints(level), 2) +
                                QStringLiteral(" pt / famille validée)"),
                            formatFixed(gymFamiliesScoreMax(level), 2) + QStringLiteral(" pt")});
    // The third row depends on the cycle because the flow maximum is 0 at the lycée levels, where
    // the acrobatic series takes its place. The −0.25 per stop is fixed text, not read from a
    // table.
    if (isLyceeLevelCode(level))
        sheet.motorRows.append({QStringLiteral("Série Acrobatique (Bonus)"),
                                QStringLiteral("Bonification accordée pour une série acrobatique validée"),
                                formatFixed(gymSeriesBonusMax(level), 2) + QStringLiteral(" pt")});
    else
        sheet.motorRows.append({QStringLiteral("Enchaînement & Fluidité"),
                                QStringLiteral("Maintien du rythme, continuité des liaisons, utilisation de "
                                               "l'espace gymnique (-0.25 pt par arrêt non justifié)"),
                                formatFixed(gymFlowScoreMax(level), 2) + QStringLiteral(" pts")});
    // Both modes share one row because they are alternative ways to award the same maximum, so
    // their points must not be added together.
    sheet.motorRows.append({QStringLiteral("Exécution Technique (E)"),
                            QStringLiteral("Mode analytique : départ ") + formatFixed(base, 1) +
                                QStringLiteral(" pts avec déductions cumulatives ") + gymFaultScale() +
                                QStringLiteral(". Ou Mode global (") + gymTierScale(level, false) + u')',
                            formatFixed(base, 2) + QStringLiteral(" pts")});

    sheet.otherPill = formatFixed(20.0 - motor, 1) + QStringLiteral(" / 20 pts");
    // Knowledge is computed as what remains after the motor and behaviour parts, so these two rows
    // always add up to the pill above. With a motor part of 12 and a behaviour part of 3, for
    // example, it would be 5. The two parts must not exceed 20 together, or this figure turns
    // negative.
    sheet.otherRows.append(
        {QStringLiteral("Connaissances & Rôles Sociaux"),
         QStringLiteral("Rôle de juge / parade / aide / arbitrage et maîtrise du règlement "
                        "gymnique"),
         formatFixed(20.0 - motor - behaviour, 2) + QStringLiteral(" pts")});
    sheet.otherRows.append({QStringLiteral("Comportement & Attitude"),
                            QStringLiteral("Assiduité, esprit sportif, respect des consignes de sécurité et "
                                           "engagement dans l'apprentissage"),
                            formatFixed(behaviour, 2) + QStringLiteral(" pts")});
    return sheet;
}

} // namespace zoz::gymnastics

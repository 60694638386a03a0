/*
 * Builds the French texts of a level's programme grid and searches the element catalogue.
 * gymProgrammeSheet fills one sheet from top to bottom, taking its figures from the same level
 * functions that grade a routine and measuring the fault deductions by running the fault scorer
 * itself. The catalogue search applies one test per element, so the list and the single-element
 * check cannot disagree. Nothing is kept between calls.
 */
#include "domain/gymnastics/GymProgrammeSheet.h"

#include "domain/gymnastics/GymMaxima.h"
#include "domain/gymnastics/GymRoutineGrading.h"
#include "domain/marks/BehaviourMax.h"
#include "platform/text/DecimalFormat.h"

namespace zoz::gymnastics {

using platform::formatFixed;

QString gymProgrammeName(const QString &level)
{
    return isLyceeLevelCode(level) ? QStringLiteral("2007 (Lycée)") : QStringLiteral("2009 (Collège)");
}

GymProgrammeSheet gymProgrammeSheet(const QString &sportName, const QString &level)
{
    GymProgrammeSheet sheet;
    sheet.title = QStringLiteral("🤸 Programme Gymnique Officiel OP ") + gymProgrammeName(level);
    sheet.subtitle = sportName + QStringLiteral(" · Niveau ") + level + QStringLiteral(" · Total 20 pts");

    sheet.difficultyPill =
        QStringLiteral("/ ") + formatFixed(gymDifficultyScoreMax(level), 2) + QStringLiteral(" pts");
    const QMap<GymDifficulty, int> counts = gymRequiredElementCountsForLevel(level);
    const QMap<GymDifficulty, double> values = gymElementValuesForLevel(level);
    // The map iterates in key order, so the chips follow the order of the classes whatever order
    // the level's table was filled in.
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        // The fallback of 1.0 is the one gymDifficultyScore uses for a class without a value, so a
        // chip and the grade count it alike.
        const double value = values.value(it.key(), 1.0);
        const QString letter = gymDifficultyLetter(it.key());
        sheet.chips.append({it.key(), QString::number(it.value()) + QStringLiteral(" x ") + letter +
                                          QStringLiteral(" (") + formatFixed(value, 2) +
                                          QStringLiteral(" pt) = ") + formatFixed(it.value() * value, 2) +
                                          QStringLiteral(" pts")});
    }

    sheet.compositionPill =
        QStringLiteral("/ ") + formatFixed(gymRequirementsScoreMax(level), 2) + QStringLiteral(" pts");
    // The maximum, the number of families and the points per family must agree: 3 × 0.5 gives 1.50
    // in lower secondary, 4 × 0.4 gives 1.60 in upper secondary.
    sheet.families = {QStringLiteral("Exigences Spécifiques (/ ") +
                          formatFixed(gymFamiliesScoreMax(level), 2) + QStringLiteral(" pt)"),
                      QStringLiteral("Présence d'au moins ") + QString::number(gymFamiliesCounted(level)) +
                          QStringLiteral(" familles distinctes parmi les 8 familles gymniques (") +
                          formatFixed(gymFamilyPoints(level), 2) + QStringLiteral(" pt / famille validée).")};
    if (isLyceeLevelCode(level))
        sheet.flowOrSeries = {QStringLiteral("Série Acrobatique (/ ") +
                                  formatFixed(gymSeriesBonusMax(level), 2) + QStringLiteral(" pt)"),
                              QStringLiteral("Bonification accordée pour une série acrobatique validée.")};
    else
        sheet.flowOrSeries = {QStringLiteral("Enchaînement & Rythme (/ ") +
                                  formatFixed(gymFlowScoreMax(level), 1) + QStringLiteral(" pts)"),
                              QStringLiteral("Continuité, dynamisme, utilisation harmonieuse de l'espace "
                                             "praticable et fluidité des liaisons.")};

    const double base = gymExecutionScoreMax(level);
    sheet.executionPill = QStringLiteral("/ ") + formatFixed(base, 2) + QStringLiteral(" pts");
    sheet.executionLine = QStringLiteral("Mode analytique déductif : Note de départ ") +
                          formatFixed(base, 2) + QStringLiteral(" pts avec pénalités cumulatives :");
    // Scores a single fault on a base of 10 and shows what was lost: one medium fault leaves 9.8,
    // hence a deduction of 0.20. The base only has to be large enough that the floor at 0 never
    // cuts the deduction; it is unrelated to the level's own base.
    const auto deduction = [](int small, int medium, int gross, int falls) -> QString {
        return QStringLiteral("-") +
               formatFixed(10.0 - gymExecutionByFaults(small, medium, gross, falls, 10.0), 2) +
               QStringLiteral(" pt");
    };
    sheet.faults = {{QStringLiteral("Petite (P)"), deduction(1, 0, 0, 0)},
                    {QStringLiteral("Moyenne (M)"), deduction(0, 1, 0, 0)},
                    {QStringLiteral("Grossière (G)"), deduction(0, 0, 1, 0)},
                    {QStringLiteral("Chute (C)"), deduction(0, 0, 0, 1)}};

    const double motor = motorScoreMaxForLevel(level);
    const double behaviour = marks::behaviourMaxForLevel(level);
    sheet.motorPoints = formatFixed(motor, 1) + QStringLiteral(" pts");
    // Knowledge takes what motor and behaviour leave of 20, so the three parts add up to 20 before
    // each is rounded to one decimal.
    sheet.knowledgePoints = formatFixed(20.0 - motor - behaviour, 1) + QStringLiteral(" pts");
    sheet.behaviourPoints = formatFixed(behaviour, 1) + QStringLiteral(" pts");
    return sheet;
}

bool gymCatalogueLists(const GymElement &element, const QString &query, std::optional<GymFamily> family)
{
    if (family && element.family != *family)
        return false;
    // Only a truly empty query matches everything; the query is not trimmed, so a single space is
    // searched for as typed.
    if (query.isEmpty())
        return true;
    // Lower-casing ignores case but keeps accents: "e" does not find "é".
    const QString q = query.toLower();
    return gymElementShortLabel(element).toLower().contains(q) || element.name.toLower().contains(q);
}

QList<const GymElement *> gymCatalogueMatches(const QString &query, std::optional<GymFamily> family)
{
    // The pointers refer to elements inside the catalogue, not to copies, so they hold only while
    // that list stays in place.
    QList<const GymElement *> listed;
    for (const GymElement &element : gymElementCatalogue()) {
        if (gymCatalogueLists(element, query, family))
            listed.append(&element);
    }
    return listed;
}

} // namespace zoz::gymnastics

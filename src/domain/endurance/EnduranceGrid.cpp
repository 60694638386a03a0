/*
 * Prepares the texts, points and colour tones of the endurance evaluation grid, so that a widget
 * only has to display them. enduranceGridModel adds the regularity maximum, the stops maximum and
 * the supplementary points, and compares the total with the motor maximum of the level. It then
 * fills either the profile cards or the two band tables, depending on the regularity method, and
 * ends with the stops rows and the supplementary part. Fixed legend tables supply wording and row
 * order, while the points come from the config.
 */
#include "domain/endurance/EnduranceGrid.h"

#include "domain/endurance/EnduranceMotorScale.h"
#include "domain/endurance/StopsDialogValues.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::endurance {

namespace {

QString pts(double value, int decimals)
{
    return platform::formatFixed(value, decimals) + QStringLiteral(" pts");
}

} // namespace

// The order here is the order of the cards, and each key has to match one of the config's profile
// scores, since profileCardPoints looks the points up by it. The list is built on the first call
// and shared, so the returned reference stays valid.
const QList<PaceProfileLegendEntry> &paceProfileLegend()
{
    static const QList<PaceProfileLegendEntry> entries{
        {QStringLiteral("metronome"), QStringLiteral("Métronome (Régularité excellente)"),
         QStringLiteral("CV ≤ 4.0% · Allure stable et régulière"), QStringLiteral("CV ≤ 4%"),
         QStringLiteral("#158A3D"), QStringLiteral("#E8F5EC")},
        {QStringLiteral("maitrise"), QStringLiteral("Allure maîtrisée avec légères variations"),
         QStringLiteral("Variations modérées bien gérées"), QStringLiteral("Maîtrisé"),
         QStringLiteral("#0057FF"), QStringLiteral("#E6EEFF")},
        {QStringLiteral("negative_split"), QStringLiteral("Accélération continue (Negative split)"),
         QStringLiteral("Fin de course plus rapide · IT < -7.0%"), QStringLiteral("IT < -7%"),
         QStringLiteral("#9C27B0"), QStringLiteral("#F5E9F7")},
        {QStringLiteral("defaillance"), QStringLiteral("Défaillance (Départ trop rapide)"),
         QStringLiteral("Ralentissement marqué en 2e moitié · IT > +7.0%"), QStringLiteral("IT > +7%"),
         QStringLiteral("#FF5722"), QStringLiteral("#FFEEE8")},
        {QStringLiteral("dents_de_scie"), QStringLiteral("Allure en dents de scie (Irrégulier)"),
         QStringLiteral("Fluctuations fortes et imprévisibles · CV > 12.0%"), QStringLiteral("CV > 12%"),
         QStringLiteral("#D6291B"), QStringLiteral("#FBEAE8")},
    };
    return entries;
}

// The last entry stands for three stops or more, but its note is worked out for exactly 3.
const QList<StopsLegendEntry> &stopsLegend()
{
    static const QList<StopsLegendEntry> entries{
        {0, QStringLiteral("0 arrêt"), QStringLiteral("Continuité totale de l'effort / Allure maîtrisée"),
         QStringLiteral("Niv. 4 · Très Bonne Maîtrise"), QStringLiteral("#158A3D")},
        {1, QStringLiteral("1 arrêt"), QStringLiteral("Un seul arrêt passager / Effort repris rapidement"),
         QStringLiteral("Niv. 3 · Maîtrise Satisfaisante"), QStringLiteral("#0057FF")},
        {2, QStringLiteral("2 arrêts"),
         QStringLiteral("Deux arrêts constatés / Difficulté à maintenir l'allure"),
         QStringLiteral("Niv. 2 · Maîtrise Fragile"), QStringLiteral("#E65100")},
        {3, QStringLiteral(">= 3 arrêts"),
         QStringLiteral("Trois arrêts ou plus / Ruptures répétées de l'effort"),
         QStringLiteral("Niv. 1 · Maîtrise Insuffisante"), QStringLiteral("#D6291B")},
    };
    return entries;
}

QString bandGapText(double maxDiffSec)
{
    // The cut at 900 catches both open-ended limits of the config: 999 for a band stored without
    // one and 999999 for the last default band.
    if (maxDiffSec >= 900)
        return QStringLiteral("> dernier seuil");
    return QStringLiteral("<= ") + oneDecimal(maxDiffSec) + u's';
}

double profileCardPoints(const CourseDureeConfig &config, const QString &key)
{
    // Tests for the key rather than the value, so a stored 0 is shown as 0 and not replaced by the
    // default.
    if (config.profileScores.contains(key))
        return config.profileScores.value(key);
    // parseProfileScores already makes this substitution; here it covers a config whose scores
    // were filled another way.
    if (key == QLatin1String("negative_split") &&
        config.profileScores.contains(QStringLiteral("acceleration")))
        return config.profileScores.value(QStringLiteral("acceleration"));
    return CourseDureeConfig::defaultProfileScores(config.maxRegularityScore).value(key, 0.0);
}

// R, S and V below are the regularity maximum, the stops maximum and the sum of the supplementary
// criteria; G is their total and M the motor maximum it should reach.
EnduranceGridModel enduranceGridModel(const CourseDureeConfig &config, const QList<QVariantMap> &individual,
                                      const QString &level, double motorMax)
{
    EnduranceGridModel m;
    const double r = config.maxRegularityScore;
    const double s = config.maxStopsScore;
    const double p = config.stopPenaltyPerStop;
    double v = 0;
    // A criterion with no "max_points", or one that does not convert to a number, adds 0.
    for (const QVariantMap &c : individual)
        v += c.value(QStringLiteral("max_points")).toDouble();
    // Decides the tone further down, where closeness is tested before excess. Against M = 7, a
    // total of 7.04 is still green, 7.5 is red and 6 is orange.
    const double g = r + s + v;

    m.weightingTitle =
        QStringLiteral("Pondération Motrice Course en Durée (") + level + QStringLiteral(") :");
    // The supplementary part appears only when V is above 0. With R = 4, S = 3, no criteria and M
    // = 7, the line ends in "= 7.0 / 7.0 pts".
    m.weightingLine = QStringLiteral("Régularité (") + oneDecimal(r) +
                      QStringLiteral(" pts) + Continuité (") + oneDecimal(s) + QStringLiteral(" pts)") +
                      (v > 0 ? QStringLiteral(" + Critères Supp. (") + oneDecimal(v) + QStringLiteral(" pts)")
                             : QString()) +
                      QStringLiteral(" = ") + oneDecimal(g) + QStringLiteral(" / ") + oneDecimal(motorMax) +
                      QStringLiteral(" pts");
    m.weightingBadge = oneDecimal(g) + QStringLiteral(" / ") + oneDecimal(motorMax) + QStringLiteral(" pts");
    // The grid's own tolerance, wider than the sum status's.
    m.weightingTone = std::abs(g - motorMax) < 0.05 ? GridTone::Green
                      : g > motorMax                ? GridTone::Red
                                                    : GridTone::Orange;

    // Only the exact text "auto_profiles" selects the cards; any other method falls back to the
    // band tables.
    m.profiles = config.regularityMethod == QLatin1String("auto_profiles");
    m.regularityTitle = m.profiles
                            ? QStringLiteral("1. CRITÈRE RÉGULARITÉ DE L'ALLURE (Profils de course)")
                            : QStringLiteral("1. CRITÈRE RÉGULARITÉ DE L'ALLURE (Tours & Écarts de temps)");
    m.methodBadge = m.profiles ? QStringLiteral("Méthode 2 : Profils (Auto)")
                               : QStringLiteral("Méthode 1 : Écarts (Manuelle)");
    m.maxBadge = QStringLiteral("Note Max : ") + oneDecimal(r) + QStringLiteral(" pts");
    // Just one side is filled: the cards stay empty for the manual method, and both tables stay
    // empty for profiles.
    if (m.profiles) {
        for (const PaceProfileLegendEntry &e : paceProfileLegend())
            m.profileCards.append({e, pts(profileCardPoints(config, e.key), 2)});
    } else {
        // Rows keep the order of the config's bands; nothing is sorted here.
        const auto table = [](const QString &title, const QList<RegularityBand> &bands) {
            EnduranceGridModel::BandTable t;
            t.title = title;
            for (const RegularityBand &b : bands)
                t.rows.append({bandGapText(b.maxDiffSec), pts(b.score, 2)});
            return t;
        };
        m.boys = table(QStringLiteral("Garçons (1000m) · ") + QString::number(config.lapsBoys) +
                           QStringLiteral(" tours"),
                       config.thresholdsBoys);
        m.girls = table(QStringLiteral("Filles (600m) · ") + QString::number(config.lapsGirls) +
                            QStringLiteral(" tours"),
                        config.thresholdsGirls);
    }

    m.stopsChip = QStringLiteral("Plafond (0 arrêt) : ") + oneDecimal(s) + QStringLiteral(" pts");
    // P keeps its second decimal (0.25 would read 0.3).
    m.stopsRule = QStringLiteral("Règle de déduction OP : -") + shortDecimal(p) +
                  QStringLiteral(" pt par arrêt constaté  |  Formule : Note = Max(0, ") + oneDecimal(s) +
                  QStringLiteral(" - Arrêts × ") + shortDecimal(p) + u')';
    // By the formula of the rule line, S = 3 and P = 1 give 3, 2, 1 and 0 points, so the tones run
    // green, orange, orange, red. The row without stops is green whatever its note, even when S is
    // 0.
    for (const StopsLegendEntry &e : stopsLegend()) {
        const double note = stopsNote(s, p, e.stops);
        m.stopsRows.append({e, pts(note, 1),
                            e.stops == 0 ? GridTone::Green
                            : note > 0   ? GridTone::Orange
                                         : GridTone::Red});
    }

    // Depends on the list and not on its points, so criteria worth 0 still show the table although
    // the weighting line leaves them out.
    m.hasSupplementary = !individual.isEmpty();
    m.supplementaryTitle = QStringLiteral("3. CRITÈRES MOTEURS SUPPLÉMENTAIRES (Personnalisés)");
    // The room left beside regularity and stops, before the supplementary points are taken off. M
    // = 8 with R = 3 and S = 3 leaves 2. When R and S together exceed M the result is 0, not a
    // negative number.
    m.supplementaryAvailable = std::min(motorMax, std::max(0.0, motorMax - r - s));
    m.supplementaryUsed = v;
    // Filled in even when there are criteria; hasSupplementary tells the view whether to show it.
    m.supplementaryNote =
        QStringLiteral(
            "Aucun critère moteur supplémentaire personnalisé n'a été ajouté. Vous pouvez en définir via "
            "\"➕ Gérer / Ajouter des Critères Supplémentaires\" (dans la limite des points disponibles "
            "sur les ") +
        oneDecimal(motorMax) + QStringLiteral(" pts du niveau ") + level + QStringLiteral(").");
    return m;
}

} // namespace zoz::endurance

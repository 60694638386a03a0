/*
 * Words the execution rules for display, taking each figure from the grading functions so that the
 * text follows a change of rule. The level's maximum feeds the tier scale, the card title and the
 * starting mark, while the fault scale does not depend on the level. The mode texts and
 * confirmations are assembled from these pieces.
 */
#include "domain/gymnastics/GymExecutionTexts.h"

#include "domain/gymnastics/GymMaxima.h"
#include "domain/gymnastics/GymRoutineGrading.h"
#include "platform/text/DecimalFormat.h"

#include <QStringList>

namespace zoz::gymnastics {

namespace {

QString base(const QString &level)
{
    return platform::formatFixed(gymExecutionScoreMax(level), 1);
}

} // namespace

// Exactly one zero is removed, so one decimal always remains: 1.50 gives "1.5", 0.75 stays as it
// is, and 2.00 stops at "2.0" where a loop would go on to "2.".
QString gymShortDecimal(double value)
{
    QString text = platform::formatFixed(value, 2);
    if (text.endsWith(u'0'))
        text.chop(1);
    return text;
}

// The tiers are listed by hand from best to worst, so a tier added to the enum must be added here
// as well.
QString gymTierScale(const QString &level, bool parenthesised)
{
    const double max = gymExecutionScoreMax(level);
    QStringList tiers;
    for (GymGlobalExecution tier :
         {GymGlobalExecution::parfaite, GymGlobalExecution::bonne, GymGlobalExecution::moyenne,
          GymGlobalExecution::faible, GymGlobalExecution::tresFaible}) {
        const QString points = gymShortDecimal(gymExecutionByTier(tier, max));
        const QString shown = parenthesised ? QStringLiteral(" (") + points + u')' : QString(u' ' + points);
        tiers << gymGlobalExecutionLabel(tier) + shown;
    }
    return tiers.join(QStringLiteral(", "));
}

QString gymFaultScale()
{
    // Each deduction read from the rule itself: one fault of a kind from a base of 10.
    const auto deduction = [](int small, int medium, int gross, int falls) -> QString {
        // The base cancels out: a mark of 9.9 after one small fault gives 10.0 − 9.9, shown as
        // 0.1. Rounding to one decimal hides the floating-point residue, but would also round a
        // deduction such as 0.25.
        return QStringLiteral(" (-") +
               platform::formatFixed(10.0 - gymExecutionByFaults(small, medium, gross, falls, 10.0), 1) +
               u')';
    };
    return QStringLiteral("P") + deduction(1, 0, 0, 0) + QStringLiteral(", M") + deduction(0, 1, 0, 0) +
           QStringLiteral(", G") + deduction(0, 0, 1, 0) + QStringLiteral(", C") + deduction(0, 0, 0, 1);
}

QString gymExecutionCardTitle(const QString &level)
{
    // No decimals are printed, which suits the present maxima of 2, 3, 4 and 5; a maximum of 2.5
    // would be shown rounded.
    return QStringLiteral("Mode d'évaluation de l'Exécution (E / ") +
           platform::formatFixed(gymExecutionScoreMax(level), 0) + QStringLiteral(" pts)");
}

QString gymExecutionModeTitle(GymExecutionMode mode)
{
    return mode == GymExecutionMode::Global ? QStringLiteral("Mode Paliers Globaux (Appréciation)")
                                            : QStringLiteral("Mode Analytique Déductif");
}

// The starting mark appears only in the analytic text, since the tier scale already carries the
// level's points.
QString gymExecutionModeText(GymExecutionMode mode, const QString &level)
{
    if (mode == GymExecutionMode::Global)
        return QStringLiteral("Sélection directe du palier d'exécution : ") + gymTierScale(level, true) +
               u'.';
    return QStringLiteral("Départ à ") + base(level) +
           QStringLiteral(" pts avec déductions cumulées par faute : ") + gymFaultScale() + u'.';
}

QString gymExecutionModeConfirmation(GymExecutionMode mode, const QString &level)
{
    if (mode == GymExecutionMode::Global)
        return QStringLiteral("Mode Global activé (Appréciation par paliers sur ") + base(level) +
               QStringLiteral(" pts)");
    return QStringLiteral("Mode Analytique activé (Départ ") + base(level) +
           QStringLiteral(" pts avec déductions cumulées)");
}

} // namespace zoz::gymnastics

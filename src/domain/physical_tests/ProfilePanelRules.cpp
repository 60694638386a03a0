/*
 * Prepares what the profile panel shows for a student beside the class mean: the list of
 * qualities, the values to draw, the card texts and a comparison sentence. Drawn and compared
 * values are limited to the 1 to 4 scale, while a card prints the score as stored. A missing score
 * is drawn as 1.0 but named as not assessed on its card.
 */
#include "domain/physical_tests/ProfilePanelRules.h"

#include "platform/text/DecimalFormat.h"

#include <algorithm>

namespace zoz::physicaltests {

QStringList panelQualities(const OrderedMap<double> &scores, const OrderedMap<double> &classMean)
{
    QStringList out{QStringLiteral("Endurance"), QStringLiteral("Vitesse"), QStringLiteral("Puissance"),
                    QStringLiteral("Force"), QStringLiteral("Souplesse")};
    // Student first, then class mean; this order fixes where the additional qualities appear.
    for (const auto *map : {&scores, &classMean}) {
        for (const auto &entry : map->entries()) {
            if (!out.contains(entry.first))
                out.append(entry.first);
        }
    }
    return out;
}

double limitedScore(const OrderedMap<double> &scores, const QString &quality)
{
    return std::clamp(scores.value(quality).value_or(1.0), 1.0, 4.0);
}

QString qualityCardText(const OrderedMap<double> &scores, const QString &quality)
{
    const std::optional<double> score = scores.value(quality);
    if (!score)
        return QStringLiteral("Non évalué");
    return platform::formatFixed(*score, 2) + QStringLiteral(" / 4");
}

FocusComparison focusComparison(const QString &studentName, double student, double classMean)
{
    FocusComparison out;
    // Compared on the two decimals shown, so equal texts never read as a drop of -0.00.
    out.difference = platform::roundHalfAwayFromZero(std::clamp(student, 1.0, 4.0), 2) -
                     platform::roundHalfAwayFromZero(std::clamp(classMean, 1.0, 4.0), 2);
    // Subtracting two rounded numbers can leave a tiny binary remainder, so the result is rounded
    // again. A student at 3.456 against a mean of 3.2 gives 3.46 - 3.20 = 0.26.
    out.difference = platform::roundHalfAwayFromZero(out.difference, 2);
    out.upward = out.difference >= 0;
    // The plus sign is part of this text, as a positive number brings none. Equal values come here
    // and read "+0.00".
    if (out.upward)
        out.sentence = studentName + QStringLiteral(" est supérieur à la moyenne de la classe de +") +
                       platform::formatFixed(out.difference, 2) + QStringLiteral(" pt sur cette qualité.");
    else
        out.sentence = studentName + QStringLiteral(" est en dessous de la moyenne de la classe de ") +
                       platform::formatFixed(out.difference, 2) + QStringLiteral(" pt sur cette qualité.");
    return out;
}

} // namespace zoz::physicaltests

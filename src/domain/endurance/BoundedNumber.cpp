/*
 * Describes the bounded numeric inputs of the endurance settings and reads what is typed in them.
 * The entry builders supply texts, decimals, current value and limits; the text functions format
 * an entry for display, and readBoundedNumber turns the typed text back into a number within the
 * limits. The builders fill BoundedNumberEntry by position, so their values must follow the order
 * of its fields.
 */
#include "domain/endurance/BoundedNumber.h"

#include "domain/endurance/EnduranceMotorScale.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::endurance {

QString boundedNumberInitialText(const BoundedNumberEntry &entry)
{
    // Whatever the entry asks for, the text shows between 0 and 2 decimals.
    return platform::formatFixed(entry.value, std::clamp(entry.decimals, 0, 2));
}

QString boundedNumberHint(const BoundedNumberEntry &entry)
{
    return QStringLiteral("Ex: ") + shortDecimal(entry.value);
}

QString boundedNumberRange(const BoundedNumberEntry &entry)
{
    return QStringLiteral("Valeur autorisée entre ") + shortDecimal(entry.lower) + QStringLiteral(" et ") +
           shortDecimal(entry.upper) + u' ' + entry.unit;
}

// Unreadable text gives nullopt, but a readable number outside the limits is brought to the
// nearest one: between 0.25 and 5, "7" gives 5 and "4,5" gives 4.5.
std::optional<double> readBoundedNumber(const QString &text, double lower, double upper)
{
    bool ok = false;
    const double value = QString(text).replace(u',', u'.').trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    // std::clamp requires ordered limits. When a ceiling falls below the lower limit, such as 0.2
    // against 0.5, the lower limit becomes the only possible result.
    return std::clamp(value, lower, std::max(lower, upper));
}

int roundLaps(double value)
{
    // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
    return int(std::floor(value + 0.5));
}

BoundedNumberEntry stopPenaltyEntry(double value)
{
    return {QStringLiteral("Déduction par arrêt"),
            QStringLiteral("Points soustraits par arrêt"),
            QStringLiteral("pt(s)"),
            2,
            value,
            0.25,
            5};
}

// The upper limit is the ceiling passed by the caller, also quoted in the label, so the text and
// the accepted range agree.
BoundedNumberEntry maxStopsEntry(double value, double ceiling)
{
    return {QStringLiteral("Note Max Arrêts"),
            QStringLiteral("Plafond disponible : ") + oneDecimal(ceiling) + QStringLiteral(" pts"),
            QStringLiteral("pts"),
            1,
            value,
            0.5,
            ceiling};
}

BoundedNumberEntry maxRegularityEntry(double value, double ceiling)
{
    return {QStringLiteral("Note Max Régularité"),
            QStringLiteral("Plafond disponible : ") + oneDecimal(ceiling) + QStringLiteral(" pts"),
            QStringLiteral("pts"),
            1,
            value,
            0.5,
            ceiling};
}

BoundedNumberEntry lapsEntry(bool girls, int value)
{
    return {girls ? QStringLiteral("Tours Filles (600m)") : QStringLiteral("Tours Garçons (1000m)"),
            QStringLiteral("Nombre de tours"),
            QStringLiteral("tours"),
            0,
            double(value),
            1,
            30};
}

// Zero is allowed here, unlike for the maximum marks, so a profile may earn nothing; the
// regularity maximum caps it.
BoundedNumberEntry profilePointsEntry(const QString &profileTitle, double value, double maxRegularity)
{
    return {QStringLiteral("Points Profil : ") + profileTitle,
            QStringLiteral("Note attribuée (Max régularité : ") + oneDecimal(maxRegularity) +
                QStringLiteral(" pts)"),
            QStringLiteral("pts"),
            2,
            value,
            0,
            maxRegularity};
}

// Uses the same limits as the profile points, from 0 to the regularity maximum.
BoundedNumberEntry bandPointsEntry(double value, double maxRegularity)
{
    return {QStringLiteral("Note attribuée (Points)"),
            QStringLiteral("Points pour cet intervalle d'écart"),
            QStringLiteral("pts"),
            2,
            value,
            0,
            maxRegularity};
}

BoundedNumberEntry bandGapEntry(double value)
{
    return {QStringLiteral("Écart de temps (secondes)"),
            QStringLiteral("Seuil maximal de tolérance"),
            QStringLiteral("s"),
            1,
            value,
            0.5,
            120};
}

} // namespace zoz::endurance

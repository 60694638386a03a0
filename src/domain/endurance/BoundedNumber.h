#pragma once

#include <QString>

#include <optional>

namespace zoz::endurance {

// One typed value of the endurance dialogs: what the entry shows and the range it keeps to.
struct BoundedNumberEntry
{
    QString title;
    QString description;
    QString unit;
    int decimals = 1; // 0, 1 or 2
    double value = 0;
    double lower = 0;
    double upper = 0;
};

// The field's starting text: the value with the entry's decimals ("5" with none).
QString boundedNumberInitialText(const BoundedNumberEntry &entry);
// "Ex: 5.0"
QString boundedNumberHint(const BoundedNumberEntry &entry);
// "Valeur autorisée entre 0.5 et 120.0 s"
QString boundedNumberRange(const BoundedNumberEntry &entry);
// The typed text ("," read as ".") brought within the bounds; none when it is not a number.
std::optional<double> readBoundedNumber(const QString &text, double lower, double upper);
// A lap count from a typed value: nearest whole number, halves upwards.
int roundLaps(double value);

// The entries of the two dialogs.
BoundedNumberEntry stopPenaltyEntry(double value);
BoundedNumberEntry maxStopsEntry(double value, double ceiling);
BoundedNumberEntry maxRegularityEntry(double value, double ceiling);
BoundedNumberEntry lapsEntry(bool girls, int value);
BoundedNumberEntry profilePointsEntry(const QString &profileTitle, double value, double maxRegularity);
BoundedNumberEntry bandPointsEntry(double value, double maxRegularity);
BoundedNumberEntry bandGapEntry(double value);

} // namespace zoz::endurance

#pragma once

#include <QString>

#include <optional>

namespace zoz::endurance {

// One typed value of the endurance dialogs: what the entry shows and the range it keeps to.
struct BoundedNumberSpec
{
    QString title;
    QString description;
    QString unit;
    int decimals = 1; // 0, 1 or 2
    double value = 0;
    double lower = 0;
    double upper = 0;
};

// The field's starting text: the value with the spec's decimals ("5" with none).
QString boundedNumberInitialText(const BoundedNumberSpec &spec);
// "Ex: 5.0"
QString boundedNumberHint(const BoundedNumberSpec &spec);
// "Valeur autorisée entre 0.5 et 120.0 s"
QString boundedNumberRange(const BoundedNumberSpec &spec);
// The typed text ("," read as ".") brought within the bounds; none when it is not a number.
std::optional<double> readBoundedNumber(const QString &text, double lower, double upper);
// A lap count from a typed value: nearest whole number, halves upwards.
int roundLaps(double value);

// The entries of the two dialogs.
BoundedNumberSpec stopPenaltyEntry(double value);
BoundedNumberSpec maxStopsEntry(double value, double ceiling);
BoundedNumberSpec maxRegularityEntry(double value, double ceiling);
BoundedNumberSpec lapsEntry(bool girls, int value);
BoundedNumberSpec profilePointsEntry(const QString &profileTitle, double value, double maxRegularity);
BoundedNumberSpec bandPointsEntry(double value, double maxRegularity);
BoundedNumberSpec bandGapEntry(double value);

} // namespace zoz::endurance

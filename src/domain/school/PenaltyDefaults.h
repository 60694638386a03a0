#pragma once

#include <QList>
#include <QString>

namespace zoz::data {

struct DefaultDeduction
{
    QString level;
    QString stateCode;
    double deduction;
};

// The built-in deduction scale ("barème officiel"): six levels, seven state codes each.
const QList<DefaultDeduction> &defaultPenaltyScale();
// The built-in scale of one level (empty for an unknown level).
QList<DefaultDeduction> defaultPenaltyScaleForLevel(const QString &level);

} // namespace zoz::data

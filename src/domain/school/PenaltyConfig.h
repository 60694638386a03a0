#pragma once

#include <QString>
#include <QVariantMap>

namespace zoz::data {

// The deduction of one attendance state code at one school level.
struct PenaltyConfig
{
    qint64 id = 0;
    QString level;
    QString stateCode;
    double deductionValue = 0.0;

    // Strict reader: all four columns required.
    static PenaltyConfig fromRow(const QVariantMap &row);

    bool operator==(const PenaltyConfig &) const = default;
};

} // namespace zoz::data

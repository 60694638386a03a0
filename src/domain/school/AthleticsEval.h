#pragma once

#include <QVariantMap>

namespace zoz::data {

// An athletics mark of a student: the individual score the scale gives for his performance and
// the collective (process) score the teacher typed.
struct AthleticsEval
{
    qint64 id = 0;
    qint64 studentId = 0;
    double collectiveScore = 0.0;
    double individualScore = 0.0;

    // Strict reader: cycle_id and bareme_id integers, performance_value and total_score numbers.
    static AthleticsEval fromRow(const QVariantMap &row);

    bool operator==(const AthleticsEval &) const = default;
};

} // namespace zoz::data

#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zoz::interpretation {

// The class figures of one criterion at the bilan.
struct CriterionProgressionStats
{
    QString label;
    QString type;
    int n1Count = 0;
    int n2Count = 0;
    int n3Count = 0;
    int n4Count = 0;
    double meanTb = 0;            // over TB levels of 1 or more; 0 without any
    std::optional<double> meanTd; // over TD levels of 1 or more; none without any

    // (N3 + N4) / (N1 + ... + N4) x 100, 0 without any level.
    double acquiredRate() const;

    bool operator==(const CriterionProgressionStats &) const = default;
};

// The progression figures of a class between its diagnostic and its bilan.
struct ProgressionSummary
{
    int studentCount = 0;
    int progressCount = 0;
    int stableCount = 0;
    int regressionCount = 0;
    double meanTd = 0;
    double meanTb = 0;
    double gainPercent = 0;
    QList<CriterionProgressionStats> criteria;

    // count / studentCount x 100, 0 without students.
    double shareOf(int count) const;

    bool operator==(const ProgressionSummary &) const = default;
};

} // namespace zoz::interpretation

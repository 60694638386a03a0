#pragma once

#include "domain/physical_tests/PhysicalProfile.h"

#include <QList>

#include <optional>

namespace zoz::physicaltests {

// Figures of a student's physical profile. Pure: callers load the rows and pass them in.
class PhysicalProfileCalculator
{
public:
    // 1.0 to 4.0: the level of the result with its place inside the level's band.
    static double continuousScore(const QString &direction, std::optional<double> value, double th1,
                                  double th2, double th3);
    // km/h with two decimals, 0 without an estimate. "END_VAMEVAL" is the VMA itself (its unit is
    // km/h); "END_COOPER_12" gives the mean speed of the 12 minutes (metres ÷ 200).
    static double vmaFromEnduranceTest(const QString &testCode, std::optional<double> value);
    // weight / (height in m)² with two decimals; 0 when either is missing or not above 0.
    static double computeBmi(std::optional<double> weightKg, std::optional<double> heightCm);
    // One result per student and test, the first of each in the given order: the rows the
    // repository reads newest first (newest day, then highest id) give the newest result.
    static QList<data::PhysicalTestResult> newestResults(const QList<data::PhysicalTestResult> &newestFirst);
    // The student's own results only; callers filter them (newestResults for one per test).
    static PhysicalProfile computeProfile(const std::optional<data::AnthropometryRecord> &anthropometry,
                                          const QList<data::PhysicalTest> &tests,
                                          const QList<data::PhysicalTestResult> &results,
                                          const Student &student,
                                          const QList<QualityWeight> &weights = defaultQualityWeights());
};

} // namespace zoz::physicaltests

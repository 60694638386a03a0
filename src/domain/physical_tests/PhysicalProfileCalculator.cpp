/*
 * Turns a student's physical test results and body measurements into one profile with levels,
 * scores, BMI and VMA. computeProfile does the main work: it places each result on its test's
 * thresholds twice, as a whole level through performanceLevel and as a decimal score through
 * continuousScore, then averages both by quality and weighs the quality scores into one composite.
 * It reads the results as given, so the caller picks one student's rows, and newestResults can
 * first reduce them to one per test. Nothing is kept between calls.
 */
#include "domain/physical_tests/PhysicalProfileCalculator.h"

#include "domain/physical_tests/PhysicalTestRules.h"
#include "domain/physical_tests/ShuttleRun.h"
#include "platform/text/DecimalFormat.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace zoz::physicaltests {

namespace {

// Holds the place inside a band at 0.99 at most, so that rounding to two decimals can't lift a
// score into the next level. With thresholds 10 and 20, a value of 19.99 gives 2.99 and not 3.00.
double cap(double x)
{
    return std::clamp(x, 0.0, 0.99);
}

double round2(double v)
{
    return platform::roundHalfAwayFromZero(v, 2);
}

int roundLevel(double v)
{
    return static_cast<int>(platform::roundHalfAwayFromZero(v, 0));
}

// An empty list gives 0 instead of a division by zero.
double mean(const QList<double> &values)
{
    double sum = 0;
    for (double v : values)
        sum += v;
    return values.isEmpty() ? 0 : sum / values.size();
}

} // namespace

const QList<QualityWeight> &defaultQualityWeights()
{
    // Built once and returned by reference. "Souplesse" has no weight here, so with these weights
    // it counts in the composite only when no weighted quality has a score.
    static const QList<QualityWeight> weights = {{QStringLiteral("Endurance"), 0.3},
                                                 {QStringLiteral("Vitesse"), 0.25},
                                                 {QStringLiteral("Puissance"), 0.25},
                                                 {QStringLiteral("Force"), 0.2}};
    return weights;
}

double PhysicalProfileCalculator::continuousScore(const QString &direction, std::optional<double> value,
                                                  double th1, double th2, double th3)
{
    if (!value)
        return 1.0;
    const double v = *value;
    // For thresholds 10, 20 and 30, a value of 15 scores 2 + 5/10 = 2.5. The strict comparisons
    // before each division ensure that the two thresholds differ.
    if (direction == u"higher") {
        // The first band starts at 0 and not at a threshold: with th1 = 10, a value of 5 gives 1 +
        // 0.99 × 0.5 = 1.495. A th1 of 0 or less can't serve as divisor, so the score is then 1.0.
        if (v <= th1)
            return th1 > 0 ? 1 + 0.99 * std::clamp(v / th1, 0.0, 1.0) : 1.0;
        if (v < th2)
            return 2 + cap((v - th1) / (th2 - th1));
        if (v < th3)
            return 3 + cap((v - th2) / (th3 - th2));
        return 4.0;
    }
    // Smaller is better from here on, so the thresholds run downwards. With 10, 8 and 6, a value
    // of 9 scores 2 + 1/2 = 2.5 and a value of 7 scores 3 + 1/2 = 3.5.
    if (v >= th1)
        return 1.0;
    if (v > th2)
        return 2 + cap((th1 - v) / (th1 - th2));
    if (v > th3)
        return 3 + cap((th2 - v) / (th2 - th3));
    return 4.0;
}

double PhysicalProfileCalculator::vmaFromEnduranceTest(const QString &testCode, std::optional<double> value)
{
    // Written as a negated comparison so that NaN is refused too. It also protects the division by
    // the time of the 1500 m run.
    if (!value || !(*value > 0))
        return 0;
    const double v = *value;
    std::optional<double> vma;
    // Each code reads the value in its own unit. The 1500 m result is a time in seconds: 300 s
    // gives 1500 / 300 × 3.6 = 18 km/h. The walk covers a tenth of an hour, so 600 m gives 6 km/h.
    if (testCode == u"END_SHUTTLE_20M" || testCode == u"END_LUC_LEGER" || testCode == u"END_LEGER_BOUCHER")
        vma = shuttleResultVma(v);
    else if (testCode == u"END_RUN_1500")
        vma = 1500.0 / v * 3.6;
    else if (testCode == u"END_WALK_6MIN")
        vma = v / 100.0;
    else if (testCode == u"END_VAMEVAL")
        vma = v;
    else if (testCode == u"END_COOPER_12")
        vma = v / 200.0; // metres in 12 minutes → km/h
    return vma ? round2(*vma) : 0;
}

double PhysicalProfileCalculator::computeBmi(std::optional<double> weightKg, std::optional<double> heightCm)
{
    if (!weightKg || !heightCm || *weightKg <= 0 || *heightCm <= 0)
        return 0;
    // For 70 kg and 175 cm: 70 / 1.75² = 22.86.
    const double metres = *heightCm / 100.0;
    return round2(*weightKg / (metres * metres));
}

QList<data::PhysicalTestResult>
PhysicalProfileCalculator::newestResults(const QList<data::PhysicalTestResult> &newestFirst)
{
    QList<data::PhysicalTestResult> out;
    QSet<std::pair<qint64, QString>> seen;
    // The first row of each student and test pair wins, so the input order decides the outcome.
    // The rows kept stay in that order.
    for (const data::PhysicalTestResult &r : newestFirst) {
        if (seen.contains({r.studentId, r.testCode}))
            continue;
        seen.insert({r.studentId, r.testCode});
        out.append(r);
    }
    return out;
}

PhysicalProfile
PhysicalProfileCalculator::computeProfile(const std::optional<data::AnthropometryRecord> &anthropometry,
                                          const QList<data::PhysicalTest> &tests,
                                          const QList<data::PhysicalTestResult> &results,
                                          const Student &student, const QList<QualityWeight> &weights)
{
    PhysicalProfile p;
    p.student = student;
    // Height and weight fall back to the student's own figures separately, so a record holding
    // only a weight still gets the student's height.
    p.height = anthropometry && anthropometry->heightCm ? anthropometry->heightCm : student.heightCm;
    p.weight = anthropometry && anthropometry->weightKg ? anthropometry->weightKg : student.weightKg;
    // A record's own BMI is taken as it is, even when it is 0; the figure is computed only when
    // there is no record.
    const double bmi = anthropometry ? anthropometry->bmi : computeBmi(p.weight, p.height);
    if (bmi > 0)
        p.bmi = bmi;
    if (anthropometry)
        p.restingHeartRate = anthropometry->restingHeartRate;

    OrderedMap<QList<int>> levels;
    OrderedMap<QList<double>> scores;
    for (const data::PhysicalTestResult &r : results) {
        // A result without a value is left out altogether. Passed on, it would count as level 1
        // and pull the averages down.
        if (!r.resultValue)
            continue;
        p.results.insert(r.testCode, *r.resultValue);
        if (r.testCode.startsWith(u"END_")) {
            const double estimate = vmaFromEnduranceTest(r.testCode, r.resultValue);
            // Among several endurance tests the highest estimate is kept, whatever their order.
            if (estimate > 0 && (!p.vma || estimate > *p.vma))
                p.vma = estimate;
        }
        data::PhysicalTest test;
        // Used when no entry of tests has the result's code: it then counts under "Endurance" on
        // thresholds 1, 2 and 3, so a value of 2.5 gives level 3 and score 3.5.
        test.quality = QStringLiteral("Endurance");
        test.direction = QStringLiteral("higher");
        test.th1 = 1;
        test.th2 = 2;
        test.th3 = 3;
        test.th4 = 4;
        const auto found = std::find_if(tests.begin(), tests.end(), [&](const data::PhysicalTest &t) {
            return t.testCode == r.testCode;
        });
        if (found != tests.end())
            test = *found;
        const int level = performanceLevel(test.direction, r.resultValue, test.th1, test.th2, test.th3);
        const double score = continuousScore(test.direction, r.resultValue, test.th1, test.th2, test.th3);
        // value_or hands out a copy, so the longer list has to be inserted again under its
        // quality.
        QList<int> l = levels.value(test.quality).value_or(QList<int>());
        l.append(level);
        levels.insert(test.quality, l);
        QList<double> s = scores.value(test.quality).value_or(QList<double>());
        s.append(score);
        scores.insert(test.quality, s);
    }
    // Levels 2 and 3 average 2.5, which rounds to 3.
    for (const auto &[quality, list] : levels.entries()) {
        QList<double> asReal;
        for (int l : list)
            asReal.append(l);
        p.qualityLevels.insert(quality, roundLevel(mean(asReal)));
    }
    for (const auto &[quality, list] : scores.entries())
        p.qualityScores.insert(quality, round2(mean(list)));

    double weighted = 0;
    double total = 0;
    // Only qualities with a score enter both sums, so one not assessed doesn't lower the result.
    // With Endurance 3.0 and Force 2.0 alone: (0.3 × 3 + 0.2 × 2) / 0.5 = 2.6. The weights
    // therefore needn't add up to 1.
    for (const QualityWeight &w : weights) {
        if (const auto score = p.qualityScores.value(w.quality)) {
            weighted += w.weight * *score;
            total += w.weight;
        }
    }
    // Stays at 1.0, the weakest level, when there is no score at all.
    double m = 1.0;
    if (total > 0) {
        m = weighted / total;
    } else if (!p.qualityScores.isEmpty()) {
        // Scores exist but none has a weight, so they count equally.
        QList<double> all;
        for (const auto &entry : p.qualityScores.entries())
            all.append(entry.second);
        m = mean(all);
    }
    p.compositeLevel = roundLevel(std::clamp(m, 1.0, 4.0));
    p.compositeScore = round2(m);
    return p;
}

} // namespace zoz::physicaltests

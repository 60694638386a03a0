/*
 * Turns a class's physical profiles into the figures of an analysis view, without changing its
 * input or keeping state between calls. Each figure first filters the profiles that carry a usable
 * value, then passes the values to one shared mean that yields 0 for an empty list. BMI bands are
 * derived from the category labels of the physical tests, so the limits live there and not here.
 * The weight helpers work apart from the profiles.
 */
#include "domain/live_tests/GroupAnalysis.h"

#include "domain/physical_tests/PhysicalTestRules.h"
#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::livetests {

namespace {

double meanOf(const QList<double> &values)
{
    if (values.isEmpty())
        return 0;
    double sum = 0;
    for (double v : values)
        sum += v;
    return sum / double(values.size());
}

} // namespace

VmaFigures vmaFigures(const QList<PhysicalProfile> &profiles)
{
    QList<double> all;
    QList<double> boys;
    QList<double> girls;
    for (const PhysicalProfile &p : profiles) {
        // Counting a missing or non-positive VMA as 0 would drag the means and the minimum down.
        if (!p.vma || *p.vma <= 0)
            continue;
        all.append(*p.vma);
        (data::isGirl(p.student.gender) ? girls : boys).append(*p.vma);
    }
    VmaFigures out;
    out.mean = meanOf(all);
    // min_element returns the end iterator on an empty list, which must not be dereferenced; the
    // figures then keep their default 0.
    if (!all.isEmpty()) {
        out.min = *std::min_element(all.cbegin(), all.cend());
        out.max = *std::max_element(all.cbegin(), all.cend());
    }
    out.boysMean = meanOf(boys);
    out.girlsMean = meanOf(girls);
    return out;
}

int bmiBand(double bmi)
{
    // The label text is the contract between the two modules: a label not listed here, including a
    // reworded one, ends in band 3.
    const QString category = physicaltests::bmiCategory(bmi);
    if (category == QLatin1String("Sous-poids"))
        return 0;
    if (category == QLatin1String("Poids normal"))
        return 1;
    if (category == QLatin1String("Surpoids"))
        return 2;
    return 3;
}

BmiFigures bmiFigures(const QList<PhysicalProfile> &profiles)
{
    QList<double> values;
    BmiFigures out;
    for (const PhysicalProfile &p : profiles) {
        if (!p.bmi || *p.bmi <= 0)
            continue;
        values.append(*p.bmi);
        // The same filter feeds the bands and the values, so the four bands add up to the total.
        ++out.bands[bmiBand(*p.bmi)];
    }
    out.mean = meanOf(values);
    out.total = int(values.size());
    return out;
}

double bmiBandFraction(int count, int total)
{
    return total < 1 ? 0 : double(count) / double(total);
}

QString bmiBandCountText(int count, int total)
{
    // The conversion truncates, so three bands of one pupil out of three each read 33% and do not
    // add up to 100.
    const int percent = int(bmiBandFraction(count, total) * 100);
    return QString::number(count) + QStringLiteral(" él. (") + QString::number(percent) +
           QStringLiteral("%)");
}

const QStringList &analysisQualities()
{
    // These strings are also the keys looked up in the profiles' scores and levels, so a changed
    // spelling finds no value.
    static const QStringList qualities = {QStringLiteral("Endurance"),   QStringLiteral("Vitesse"),
                                          QStringLiteral("Puissance"),   QStringLiteral("Force"),
                                          QStringLiteral("Souplesse"),   QStringLiteral("Agilité"),
                                          QStringLiteral("Coordination")};
    return qualities;
}

OrderedMap<double> qualityMeans(const QList<PhysicalProfile> &profiles)
{
    OrderedMap<double> out;
    for (const QString &quality : analysisQualities()) {
        QList<double> values;
        for (const PhysicalProfile &p : profiles) {
            // Presence decides, not size: a score of 0 still counts and keeps the level from being
            // used.
            if (const auto score = p.qualityScores.value(quality))
                values.append(*score);
            else if (const auto level = p.qualityLevels.value(quality))
                values.append(double(*level));
        }
        if (!values.isEmpty())
            out.insert(quality, platform::roundHalfAwayFromZero(meanOf(values), 2));
    }
    return out;
}

double meanCompositeScore(const QList<PhysicalProfile> &profiles)
{
    QList<double> values;
    for (const PhysicalProfile &p : profiles)
        values.append(p.compositeScore);
    return meanOf(values);
}

PhysicalProfile observedProfile(const QList<PhysicalProfile> &profiles, std::optional<qint64> studentId)
{
    for (const PhysicalProfile &p : profiles) {
        if (studentId && p.student.id == *studentId)
            return p;
    }
    // With no id, or one that matches nobody, the caller gets another student's profile and should
    // read the id from the result.
    if (!profiles.isEmpty())
        return profiles.first();
    PhysicalProfile none;
    none.student.name = QStringLiteral("Aucun");
    none.compositeScore = 1.0;
    none.compositeLevel = 1;
    return none;
}

WeightSum weightSum(const QList<QualityWeight> &weights)
{
    WeightSum out;
    for (const QualityWeight &w : weights)
        out.sum += w.weight;
    out.percent = int(out.sum * 100);
    // A sum of 0.96 passes and 0.94 does not; an empty list sums to 0 and is not balanced.
    out.balanced = std::abs(out.sum - 1) < 0.05;
    return out;
}

double roundedWeight(double value)
{
    // Passing through text drops the residue of slider arithmetic: 0.30000000000000004 becomes
    // 0.3.
    return platform::formatFixed(value, 2).toDouble();
}

} // namespace zoz::livetests

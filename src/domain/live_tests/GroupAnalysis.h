#pragma once

#include "domain/physical_tests/PhysicalProfile.h"

#include <QList>
#include <QString>

namespace zoz::livetests {

using physicaltests::OrderedMap;
using physicaltests::PhysicalProfile;
using physicaltests::QualityWeight;

// The figures of the analysis tab over a class's profiles. A mean over nothing is 0.
struct VmaFigures
{
    double mean = 0;
    double min = 0;
    double max = 0;
    double boysMean = 0;
    double girlsMean = 0; // the school's gender rule: "F", "f" and "FILLE" are girls
};
VmaFigures vmaFigures(const QList<PhysicalProfile> &profiles);

struct BmiFigures
{
    double mean = 0;
    int total = 0;     // profiles with a positive BMI
    int bands[4] = {}; // below 18.5, below 25, below 30, from 30
};
BmiFigures bmiFigures(const QList<PhysicalProfile> &profiles);
// The band of a BMI, 0 to 3, by the physical tests' categories.
int bmiBand(double bmi);
// "3 él. (33%)": the fraction over total, truncated to a whole percent; 0 over no BMI.
QString bmiBandCountText(int count, int total);
double bmiBandFraction(int count, int total);

// The seven qualities of the tab, in order.
const QStringList &analysisQualities();
// Per quality the mean of each profile's score, else its level, two decimals; qualities without
// a value are left out.
OrderedMap<double> qualityMeans(const QList<PhysicalProfile> &profiles);
// Mean composite score of every profile, 0 without profiles.
double meanCompositeScore(const QList<PhysicalProfile> &profiles);

// The profile of that student, else the first, else the placeholder "Aucun".
PhysicalProfile observedProfile(const QList<PhysicalProfile> &profiles, std::optional<qint64> studentId);

// The weights dialog's sum box: the sum in list order, its truncated percentage and whether it
// stays within 5 % of 1.
struct WeightSum
{
    double sum = 0;
    int percent = 0;
    bool balanced = true;
};
WeightSum weightSum(const QList<QualityWeight> &weights);
// A slider value written with two decimals and read back.
double roundedWeight(double value);

} // namespace zoz::livetests

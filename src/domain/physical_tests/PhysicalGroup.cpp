/*
 * Computes a group's figures afresh from its members at each call, so they follow changes to the
 * list. The VMA and BMI means leave out members without a positive value, whereas the score mean
 * includes everybody.
 */
#include "domain/physical_tests/PhysicalGroup.h"

#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

namespace zoz::physicaltests {

namespace {

// pick chooses the figure to average. Skipped members count in neither sum nor divisor: 12, none
// and 14 give 13.
template <typename Pick> double positiveMean(const QList<PhysicalProfile> &members, Pick pick)
{
    double sum = 0;
    int count = 0;
    for (const PhysicalProfile &p : members) {
        const std::optional<double> v = pick(p);
        if (isPositive(v)) {
            sum += *v;
            ++count;
        }
    }
    return count == 0 ? 0 : platform::roundHalfAwayFromZero(sum / count, 2);
}

} // namespace

bool isPositive(const std::optional<double> &value)
{
    return value && *value > 0;
}

double compositeScoreOf(const PhysicalProfile &profile)
{
    return profile.compositeScore;
}

int PhysicalGroup::girlsCount() const
{
    int girls = 0;
    for (const PhysicalProfile &p : members) {
        if (data::isGirl(p.student.gender))
            ++girls;
    }
    return girls;
}

int PhysicalGroup::boysCount() const
{
    // Taken as the remainder, so both counts always add up to the group's size.
    return int(members.size()) - girlsCount();
}

double PhysicalGroup::averageVma() const
{
    return positiveMean(members, [](const PhysicalProfile &p) { return p.vma; });
}

double PhysicalGroup::averageBmi() const
{
    return positiveMean(members, [](const PhysicalProfile &p) { return p.bmi; });
}

double PhysicalGroup::averageScore() const
{
    if (members.isEmpty())
        return 0;
    // Every profile has a score, 1.0 by default, so the divisor is the full member count.
    double sum = 0;
    for (const PhysicalProfile &p : members)
        sum += compositeScoreOf(p);
    return platform::roundHalfAwayFromZero(sum / double(members.size()), 2);
}

} // namespace zoz::physicaltests

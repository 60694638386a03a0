/*
 * Splits profiles into named, coloured groups, either of similar level or balanced against each
 * other. Both ways start from the same ordering by a criterion, best first, and differ in how that
 * order is dealt: in consecutive slices, or back and forth across the teams. The by-gender mode
 * runs the slicing once per side and continues the index from one side to the other. Group index,
 * letter and colour all come from the same position, and the input list is left unchanged.
 */
#include "domain/live_tests/PhysicalGroupFormation.h"

#include "domain/school/SchoolLevel.h"

#include <algorithm>

namespace zoz::livetests {

namespace {

// A measured score wins over the level; a profile with neither counts as 1, so it still takes a
// place in the order.
double qualityValue(const PhysicalProfile &profile, const QString &quality)
{
    if (const auto score = profile.qualityScores.value(quality))
        return *score;
    if (const auto level = profile.qualityLevels.value(quality))
        return double(*level);
    return 1;
}

// The requested count held to 1 … n: one profile gives one group, and no group is left empty.
int groupCountFor(int requested, qsizetype profiles)
{
    // clamp needs its upper bound to be at least the lower one, hence the inner max for zero
    // profiles. Seven groups asked for three profiles become 3.
    return int(std::clamp<qsizetype>(requested, 1, std::max<qsizetype>(profiles, 1)));
}

QChar letter(int position)
{
    // Positions 0 to 25 give A to Z and 26 starts again at A, so beyond 26 groups letters repeat
    // and only the index tells them apart.
    return QChar(u'A' + position % 26);
}

quint32 colourAt(const QList<quint32> &colours, int position)
{
    // The modulo reuses colours when there are more groups than colours; the empty check also
    // keeps it from dividing by zero.
    return colours.isEmpty() ? 0xFF1E88E5 : colours.at(position % colours.size());
}

} // namespace

QString groupingModeText(GroupingMode mode)
{
    switch (mode) {
    case GroupingMode::homogeneousMixed:
        return QStringLiteral("GroupingMode.homogeneousMixed");
    case GroupingMode::homogeneousByGender:
        return QStringLiteral("GroupingMode.homogeneousByGender");
    case GroupingMode::heterogeneousBalanced:
        return QStringLiteral("GroupingMode.heterogeneousBalanced");
    }
    return {};
}

double physicalCriterionValue(const PhysicalProfile &profile, const QString &criterion)
{
    if (criterion == QLatin1String("VMA")) {
        // Without a VMA only the Endurance score stands in, not its level. With neither the value
        // is 0, which sorts behind every positive one.
        if (profile.vma)
            return *profile.vma;
        return profile.qualityScores.value(QStringLiteral("Endurance")).value_or(0);
    }
    if (criterion == QLatin1String("FORCE"))
        return qualityValue(profile, QStringLiteral("Force"));
    if (criterion == QLatin1String("VITESSE"))
        return qualityValue(profile, QStringLiteral("Vitesse"));
    if (criterion == QLatin1String("PUISSANCE"))
        return qualityValue(profile, QStringLiteral("Puissance"));
    if (criterion == QLatin1String("SOUPLESSE"))
        return qualityValue(profile, QStringLiteral("Souplesse"));
    if (criterion == QLatin1String("TAILLE"))
        return profile.height.value_or(0);
    if (criterion == QLatin1String("IMC"))
        return profile.bmi.value_or(0);
    // "COMPOSITE" has no branch of its own and arrives here with the unknown codes.
    return profile.compositeScore;
}

QList<PhysicalProfile> sortedByCriterion(const QList<PhysicalProfile> &profiles, const QString &criterion)
{
    QList<PhysicalProfile> sorted = profiles;
    std::stable_sort(sorted.begin(), sorted.end(), [&](const PhysicalProfile &a, const PhysicalProfile &b) {
        const double va = physicalCriterionValue(a, criterion);
        const double vb = physicalCriterionValue(b, criterion);
        // Names are compared only on exactly equal values. Profiles equal in both keep their input
        // order through the stable sort, so the same input gives the same groups.
        if (va != vb)
            return va > vb;
        return a.student.name < b.student.name;
    });
    return sorted;
}

QList<PhysicalGroup> formPhysicalGroups(const QString &criterion, const QList<quint32> &colours,
                                        GroupingMode mode, int requestedCount,
                                        const QList<PhysicalProfile> &profiles)
{
    // A count of 0 or less gives no groups here, whereas the two formation functions called
    // directly raise it to 1.
    if (profiles.isEmpty() || requestedCount <= 0)
        return {};
    switch (mode) {
    case GroupingMode::heterogeneousBalanced:
        return formBalancedTeams(colours, criterion, requestedCount, profiles);
    case GroupingMode::homogeneousMixed:
        return formHomogeneousGroups(colours, criterion, requestedCount, QStringLiteral("Groupe"), profiles);
    case GroupingMode::homogeneousByGender:
        // Leaves the switch for the by-gender split below; the other modes have already returned.
        break;
    }
    QList<PhysicalProfile> boys;
    QList<PhysicalProfile> girls;
    for (const PhysicalProfile &p : profiles)
        (data::isGirl(p.student.gender) ? girls : boys).append(p);
    // The count asked is shared, never exceeded: 2 → (1, 1), 3 → (2, 1) … 8 → (4, 4); each side is
    // then held to its headcount. A count of 1 still keeps one group a side.
    const int boysCount = std::max(1, (requestedCount + 1) / 2);
    const int girlsCount = std::max(1, requestedCount - boysCount);
    QList<PhysicalGroup> groups =
        formHomogeneousGroups(colours, criterion, boysCount, QStringLiteral("Groupe Garçons"), boys);
    // The girls start at the number of boys' groups really formed, not at the number asked. With 4
    // asked and a single boy there is one boys' group A, and the girls' groups begin at index 1
    // with letter B. Indexes and colours thus run on without a gap.
    groups += formHomogeneousGroups(colours, criterion, girlsCount, QStringLiteral("Groupe Filles"), girls,
                                    int(groups.size()));
    return groups;
}

QList<PhysicalGroup> formHomogeneousGroups(const QList<quint32> &colours, const QString &criterion,
                                           int requestedCount, const QString &namePrefix,
                                           const QList<PhysicalProfile> &profiles, int startIndex)
{
    if (profiles.isEmpty())
        return {};
    const QList<PhysicalProfile> sorted = sortedByCriterion(profiles, criterion);
    const int n = int(sorted.size());
    const int k = groupCountFor(requestedCount, n);
    // Ten profiles in four groups give base 2 and rest 2, so the sizes are 3, 3, 2, 2. The sizes
    // add up to n, and k is at least 1, so the division holds.
    const int base = n / k;
    const int rest = n % k;
    QList<PhysicalGroup> groups;
    int next = 0;
    for (int j = 0; j < k; ++j) {
        const int size = base + (j < rest ? 1 : 0);
        const int o = startIndex + j;
        PhysicalGroup group;
        group.index = o;
        group.name = namePrefix + u' ' + letter(o);
        group.colour = colourAt(colours, o);
        // The slices follow each other through the sorted list, so nobody in a group has a lower
        // value than someone in a later one.
        group.members = sorted.mid(next, size);
        next += size;
        groups.append(group);
    }
    return groups;
}

QList<PhysicalGroup> formBalancedTeams(const QList<quint32> &colours, const QString &criterion,
                                       int requestedCount, const QList<PhysicalProfile> &profiles)
{
    if (profiles.isEmpty())
        return {};
    const QList<PhysicalProfile> sorted = sortedByCriterion(profiles, criterion);
    const int k = groupCountFor(requestedCount, sorted.size());
    QList<PhysicalGroup> teams;
    for (int m = 0; m < k; ++m) {
        PhysicalGroup team;
        team.index = m;
        team.name = QStringLiteral("Équipe Équilibrée ") + letter(m);
        team.colour = colourAt(colours, m);
        teams.append(team);
    }
    // Dealing back and forth evens out the advantage of picking first: with two teams, ranks 1 and
    // 4 go to A and ranks 2 and 3 to B.
    int at = 0;
    bool upwards = true;
    for (const PhysicalProfile &p : sorted) {
        teams[at].members.append(p);
        if (upwards) {
            // At either end only the direction changes and the position stays, so the end team
            // receives two profiles in a row. With a single team the direction flips each time and
            // the position stays 0.
            if (at + 1 == k)
                upwards = false;
            else
                ++at;
        } else {
            if (at == 0)
                upwards = true;
            else
                --at;
        }
    }
    return teams;
}

} // namespace zoz::livetests

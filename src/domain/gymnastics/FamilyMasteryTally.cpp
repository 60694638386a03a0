/*
 * Adds up mastery levels by family label and finds the family with the lowest mean. addProfile
 * feeds one student's levels to tallyFamilyMastery, and weakest and pickWeakestFamily read the
 * entries that result. Calls accumulate, so a separate count needs its own object.
 */
#include "domain/gymnastics/FamilyMasteryTally.h"

#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <iterator>

namespace zoz::gymnastics {

void FamilyMasteryTally::tallyFamilyMastery(const QString &family, std::optional<data::MasteryLevel> level)
{
    if (!level)
        return;
    auto it =
        std::find_if(m_entries.begin(), m_entries.end(), [&](const Entry &e) { return e.family == family; });
    if (it == m_entries.end()) {
        m_entries.append({family, 0, 0});
        it = std::prev(m_entries.end());
    }
    ++it->count;
    // Rests on N1, N2 and N3 having the values 0, 1 and 2. One N1 and one N2 give sum 3, count 2
    // and mean 1.5.
    it->sum += int(*level) + 1;
}

// The pointer leads into m_entries, so it must not be kept across a later tally, which may move
// the entries.
const FamilyMasteryTally::Entry *FamilyMasteryTally::weakest() const
{
    const Entry *weakest = nullptr;
    // Above the highest possible mean of 3, so the first entry is taken; the strict "<" then keeps
    // the earlier one on a tie.
    double best = 999.0;
    for (const Entry &e : m_entries) {
        const std::optional<double> mean = e.mean();
        if (mean && *mean < best) {
            best = *mean;
            weakest = &e;
        }
    }
    return weakest;
}

QString FamilyMasteryTally::pickWeakestFamily() const
{
    const Entry *e = weakest();
    if (!e)
        return QStringLiteral("-");
    return e->family + QStringLiteral(" (") + platform::formatFixed(*e->mean(), 2) + QStringLiteral("/3)");
}

void FamilyMasteryTally::addProfile(const GymStudentProfile &profile, const QStringList &labels)
{
    static constexpr GymFamily kMain[] = {GymFamily::roulements, GymFamily::renversements,
                                          GymFamily::rotations, GymFamily::attitudes};
    // Labels are matched by position; a shorter list leaves out the later groups.
    for (int i = 0; i < 4 && i < labels.size(); ++i)
        tallyFamilyMastery(labels.at(i), profile.levelForFamily(kMain[i]));
    if (labels.size() > 4)
        tallyFamilyMastery(labels.at(4), profile.otherFamiliesLevel());
}

const QStringList &FamilyMasteryTally::gridFamilyLabels()
{
    static const QStringList labels{QStringLiteral("Roulement"), QStringLiteral("Renversement"),
                                    QStringLiteral("Rotation"), QStringLiteral("Attitude"),
                                    QStringLiteral("Autres")};
    return labels;
}

} // namespace zoz::gymnastics

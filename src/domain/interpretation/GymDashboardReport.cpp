/*
 * Computes the class figures of the gymnastics dashboard in one pass over the profiles for overall
 * levels, one per family and one for element difficulties. Profiles without a rated element are
 * set apart first, so the overall rates rest on the evaluated students only, while each family's
 * rates rest on the students who have a level in that family. notEvaluatedSummary then words the
 * students left out, from the same counts.
 */
#include "domain/interpretation/GymDashboardReport.h"

#include "domain/gymnastics/GymBilanComparison.h"

namespace zoz::interpretation {

using gymnastics::GymDifficulty;
using gymnastics::GymFamily;
using gymnastics::GymStudentProfile;
using gymnastics::MasteryLevel;

namespace {

double percent(int count, int total)
{
    return total > 0 ? count * 100.0 / total : 0.0;
}

} // namespace

GymDashboardStats computeGymDashboardStats(const QList<GymStudentProfile> &profiles, const QString &level)
{
    GymDashboardStats s;
    s.studentCount = int(profiles.size());
    for (const GymStudentProfile &p : profiles) {
        // Skipped before overallLevel is read, so that a student with nothing rated is not placed
        // at a level.
        if (p.masteries().isEmpty()) {
            ++s.notEvaluatedCount;
            continue;
        }
        switch (p.overallLevel()) {
        case MasteryLevel::N1:
            ++s.countN1;
            break;
        case MasteryLevel::N2:
            ++s.countN2;
            break;
        case MasteryLevel::N3:
            ++s.countN3;
            break;
        }
    }
    // The rates wait for the end of the loop because evaluatedCount() is final only once all
    // unrated profiles are counted. With 6 profiles, 2 of them unrated, 1 student at N1 gives 25%.
    s.rateN1 = percent(s.countN1, s.evaluatedCount());
    s.rateN2 = percent(s.countN2, s.evaluatedCount());
    s.rateN3 = percent(s.countN3, s.evaluatedCount());

    s.families = {GymFamily::roulements, GymFamily::renversements, GymFamily::rotations, GymFamily::attitudes,
                  GymFamily::autresGiratoires};
    // Starting below 0 lets a family with 0% at N1 still become the priority when nobody is at N1.
    // The strict comparison further down keeps the earlier family on equal rates.
    double bestRate = -1;
    for (GymFamily family : s.families) {
        GymFamilyStat f;
        for (const GymStudentProfile &p : profiles) {
            const std::optional<MasteryLevel> l =
                family == GymFamily::autresGiratoires ? p.otherFamiliesLevel() : p.levelForFamily(family);
            if (!l)
                continue;
            ++f.evaluated;
            // The conditional selects the counter itself, so exactly one of n1, n2 and n3 grows
            // with evaluated.
            ++(*l == MasteryLevel::N1 ? f.n1 : *l == MasteryLevel::N2 ? f.n2 : f.n3);
        }
        f.rateN1 = percent(f.n1, f.evaluated);
        f.rateN2 = percent(f.n2, f.evaluated);
        f.rateN3 = percent(f.n3, f.evaluated);
        if (f.evaluated >= 1 && f.rateN1 > bestRate) {
            bestRate = f.rateN1;
            s.priorityFamily = family;
        }
        s.familyStats.insert(family, f);
    }

    s.isLycee = gymnastics::GymBilanComparison::isLyceeLevel(level);
    s.difficultyClasses = {GymDifficulty::A, GymDifficulty::B, GymDifficulty::C};
    if (s.isLycee)
        s.difficultyClasses += {GymDifficulty::D, GymDifficulty::E};
    for (const GymStudentProfile &p : profiles) {
        for (const gymnastics::GymElementMastery &m : p.masteries()) {
            // Elements of a class not shown for this school level, such as D outside a lycée, are
            // left out of totalElements too, so the total equals the sum of the class counts.
            if (!s.difficultyClasses.contains(m.element.difficulty))
                continue;
            ++s.difficultyCounts[m.element.difficulty];
            ++s.totalElements;
        }
    }
    return s;
}

QString notEvaluatedSummary(const GymDashboardStats &stats)
{
    if (stats.notEvaluatedCount <= 0)
        return {};
    return QStringLiteral("Non évalués (aucun élément noté) : ") + QString::number(stats.notEvaluatedCount) +
           QStringLiteral(" él., comptés à aucun niveau ; taux sur ") +
           QString::number(stats.evaluatedCount()) +
           (stats.evaluatedCount() == 1 ? QStringLiteral(" élève évalué.")
                                        : QStringLiteral(" élèves évalués."));
}

} // namespace zoz::interpretation

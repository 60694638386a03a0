#pragma once

#include "domain/gymnastics/GymStudentProfile.h"
#include "domain/school/GymRoutineEval.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::gymnastics {

// The masteries of a class counted by family, in the order the families were first met, and the
// family with the weakest mean (N1 = 1, N2 = 2, N3 = 3).
class FamilyMasteryTally
{
public:
    struct Entry
    {
        QString family;
        int count = 0;
        double sum = 0;

        // Nothing while nothing is counted.
        std::optional<double> mean() const { return count > 0 ? std::optional(sum / count) : std::nullopt; }
    };

    // A missing level changes nothing.
    void tallyFamilyMastery(const QString &family, std::optional<data::MasteryLevel> level);
    const QList<Entry> &entries() const { return m_entries; }
    // "Rotation (1.25/3)" for the lowest mean, the first met on a tie; "-" when nothing counted.
    QString pickWeakestFamily() const;
    // The entry pickWeakestFamily names, or null when nothing counted.
    const Entry *weakest() const;

    // The five groups of the gym views, in this order: roulements, renversements, rotations,
    // attitudes, then the four other families together (otherFamiliesLevel). labels names them.
    void addProfile(const GymStudentProfile &profile, const QStringList &labels);
    // "Roulement", "Renversement", "Rotation", "Attitude", "Autres": the diagnostic grids' columns.
    static const QStringList &gridFamilyLabels();

private:
    QList<Entry> m_entries;
};

} // namespace zoz::gymnastics

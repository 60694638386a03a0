#pragma once

#include "domain/school/GymRoutineEval.h"

#include <QList>
#include <QString>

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
    };

    // A missing level changes nothing.
    void add(const QString &family, std::optional<data::MasteryLevel> level);
    const QList<Entry> &entries() const { return m_entries; }
    // "Rotation (1.25/3)" for the lowest mean, the first met on a tie; "-" when nothing counted.
    QString weakestLabel() const;

private:
    QList<Entry> m_entries;
};

} // namespace zoz::gymnastics

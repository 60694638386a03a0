#pragma once

#include "domain/gymnastics/GymElement.h"

#include <QList>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::gymnastics {

struct GymElementMastery
{
    GymElement element;
    MasteryLevel level = MasteryLevel::N1;
};

// A student's ratings: element key (an id, or a short label in older data) → mastery.
using GymRatings = QMap<QString, MasteryLevel>;

// One student's floor-gymnastics diagnostic: the rated elements and the levels drawn from them.
// Built once from the ratings of the moment; when a rating changes the owner builds a new one.
// Each level is computed on first request, by one pass over the masteries, and kept.
class GymStudentProfile
{
public:
    GymStudentProfile(QString studentId, QString name, QString gender, QList<GymElementMastery> masteries);

    // One mastery per rating whose key names a catalogue element (by id, else by key); the others
    // are skipped. An element reached under two keys counts twice.
    static GymStudentProfile fromRatings(qint64 studentId, const QString &name, const QString &gender,
                                         const GymRatings &ratings);

    const QString &studentId() const { return m_studentId; }
    const QString &name() const { return m_name; }
    const QString &gender() const { return m_gender; }
    const QList<GymElementMastery> &masteries() const { return m_masteries; }

    // N1 when nothing is rated.
    MasteryLevel overallLevel() const;
    // Nothing when no rated element falls in the set.
    std::optional<MasteryLevel> levelForFamily(GymFamily family) const;
    std::optional<MasteryLevel> levelForDifficulty(GymDifficulty difficulty) const;
    // Force, souplesse, chorégraphie and giratoires together ("Autres").
    std::optional<MasteryLevel> otherFamiliesLevel() const;
    // The rated elements counted per class, easiest class first: "3A 1C"; "-" when none is rated.
    QString difficultySummary() const;

private:
    template <typename Keep> std::optional<MasteryLevel> levelOf(Keep keep) const;

    QString m_studentId;
    QString m_name;
    QString m_gender;
    QList<GymElementMastery> m_masteries;
    mutable std::optional<MasteryLevel> m_overall;
    mutable bool m_otherComputed = false;
    mutable std::optional<MasteryLevel> m_other;
    mutable QMap<GymDifficulty, std::optional<MasteryLevel>> m_byDifficulty;
    mutable QMap<GymFamily, std::optional<MasteryLevel>> m_byFamily;
};

// The level of a mean of ratings counted 1, 2, 3: below 1.6 N1, above 2.4 N3, N2 between (bounds
// included).
MasteryLevel masteryLevelForMean(double mean);

} // namespace zoz::gymnastics

#pragma once

#include "domain/gymnastics/GymElement.h"
#include "domain/gymnastics/GymRoutineGrading.h"
#include "domain/school/GymRoutineEval.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::gymnastics {

// What the teacher enters for one routine on the routine sheet. classes and labels always have
// the same length: entry i of one describes entry i of the other.
struct GymRoutineEntry
{
    QList<GymDifficulty> classes;
    // The catalogue element's short label, or the class letter for an entry made by class.
    QStringList labels;
    QList<GymFamily> families; // each once, in the families' fixed order
    double flow = 0.0;         // lower secondary; as the slider holds it
    bool series = false;       // upper secondary
    int smallFaults = 0;
    int mediumFaults = 0;
    int grossFaults = 0;
    int falls = 0;
    GymExecutionMode mode = GymExecutionMode::Analytic;
    GymGlobalExecution tier = GymGlobalExecution::bonne;

    bool operator==(const GymRoutineEntry &) const = default;
};

// A new routine: nothing performed, three quarters of the level's flow points, analytic mode.
GymRoutineEntry newGymRoutineEntry(const QString &schoolLevel);
// A stored routine put back as it was entered; a routine stored without its classes has them
// rebuilt from its labels. What could not be read as stored (and is read otherwise) is said in
// notices, one French line each, so that a save does not change it unsaid.
GymRoutineEntry gymRoutineEntryFrom(const data::GymRoutineEval &stored, const QString &schoolLevel,
                                    QStringList *notices = nullptr);

// The element an entry stands for: the catalogue's, found by its label, else one made from the
// label with the entry's class.
GymElement gymElementForEntry(const QString &label, GymDifficulty difficulty);
// The class of a stored label: the catalogue element's, else the letter's, else A.
GymDifficulty gymDifficultyOfLabel(const QString &label);

// The tier a stored execution score stands for. The thresholds (1.8, 1.3, 0.8 and 0.3 at a base of
// 2 points) scale with the level's execution base, as the tiers themselves do.
GymGlobalExecution gymTierForExecutionScore(double executionScore, const QString &schoolLevel);

GymRoutinePerformance gymRoutinePerformance(const GymRoutineEntry &entry, const QString &schoolLevel);

// The routine to store for a student: the entries, the points of score, the flow as entered.
data::GymRoutineEval gymRoutineEvalFrom(const GymRoutineEntry &entry, const GymRoutineScore &score,
                                        std::optional<qint64> id, qint64 cycleId, qint64 studentId);

// A routine stored before its classes and families were kept: classes rebuilt from its labels,
// families from the catalogue elements among them; no series, analytic mode.
void rebuildGymRoutineFromLabels(data::GymRoutineEval &routine);

// The stored forms of the lists: "A".."E" and the families' bare value names; unknown texts are
// left out.
QStringList gymDifficultyLetters(const QList<GymDifficulty> &classes);
QStringList gymFamilyNames(const QList<GymFamily> &families);
QList<GymFamily> gymFamiliesFromNames(const QStringList &names);

} // namespace zoz::gymnastics

/*
 * Moves a floor routine between its three forms: the stored row, the entry edited on the sheet and
 * the performance handed to grading. Loading repairs what it can and collects a notice for what it
 * had to read otherwise; saving needs the score first, because the stored row carries both the
 * inputs and the points. Labels are the fallback source throughout, since a class can be found
 * again from its label. Lists of families pass through one tidying step, which gives equal sets
 * the same stored order.
 */
#include "domain/gymnastics/GymRoutineEntry.h"

#include "domain/gymnastics/GymMaxima.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace zoz::gymnastics {

namespace {

// Each family once, in the families' fixed order.
QList<GymFamily> tidyFamilies(const QList<GymFamily> &families)
{
    // The set only answers membership. Walking kGymFamilies gives the order, which a QSet does not
    // guarantee and which the entry's list comparison depends on.
    const QSet<GymFamily> wanted(families.cbegin(), families.cend());
    QList<GymFamily> out;
    for (const GymFamily family : kGymFamilies) {
        if (wanted.contains(family))
            out.append(family);
    }
    return out;
}

} // namespace

GymRoutineEntry newGymRoutineEntry(const QString &schoolLevel)
{
    GymRoutineEntry entry;
    // At 1AC this is 4.5 × 0.75 = 3.375, left unrounded; at levels without flow points it is 0.
    entry.flow = gymFlowScoreMax(schoolLevel) * 0.75;
    return entry;
}

GymRoutineEntry gymRoutineEntryFrom(const data::GymRoutineEval &stored, const QString &schoolLevel,
                                    QStringList *notices)
{
    QStringList said;
    const auto fr = [](double v) { return QString::number(v, 'f', 2).replace(u'.', u','); };
    GymRoutineEntry entry;
    entry.labels = stored.performedElementIds;
    // A row stored before the classes were kept has none: they come from the labels, unsaid.
    const bool classesKept = stored.difficulties.size() == stored.performedElementIds.size();
    // Lists of different lengths cannot be paired by index, so the whole stored class list is
    // dropped, not just the surplus.
    if (!classesKept && !stored.difficulties.isEmpty())
        said << QStringLiteral("%1 classe(s) enregistrée(s) pour %2 élément(s) : les classes sont reprises "
                               "des éléments.")
                    .arg(stored.difficulties.size())
                    .arg(stored.performedElementIds.size());
    for (qsizetype i = 0; i < entry.labels.size(); ++i) {
        // The length check also guards at(i). A readable stored class wins over the catalogue's;
        // an unreadable one falls back on its own label while its neighbours stay as stored.
        const std::optional<GymDifficulty> kept =
            classesKept ? gymDifficultyFromLetter(stored.difficulties.at(i)) : std::nullopt;
        const GymDifficulty read = kept ? *kept : gymDifficultyOfLabel(entry.labels.at(i));
        if (classesKept && !kept)
            said << QStringLiteral("Classe « %1 » illisible pour « %2 » : classe %3 reprise de l'élément.")
                        .arg(stored.difficulties.at(i), entry.labels.at(i), gymDifficultyLetter(read));
        entry.classes.append(read);
    }
    entry.families = gymFamiliesFromNames(stored.familiesCovered);
    // Names are read again one at a time because the joint reading above drops unknown ones
    // without telling which.
    for (const QString &name : stored.familiesCovered) {
        if (gymFamiliesFromNames({name}).isEmpty())
            said << QStringLiteral("Famille « %1 » inconnue : elle n'est pas reprise.").arg(name);
    }
    const double flowMax = gymFlowScoreMax(schoolLevel);
    // Finiteness is tested first because std::clamp lets NaN through. A stored 5.0 at 1AC becomes
    // 4.5; at a level without flow points everything becomes 0.
    entry.flow = std::isfinite(stored.flowScore) ? std::clamp(stored.flowScore, 0.0, flowMax) : 0.0;
    // NaN differs from every number, so an unreadable flow gets its notice here too.
    if (entry.flow != stored.flowScore)
        said << QStringLiteral("Fluidité enregistrée (%1) hors de l'échelle : ramenée à %2.")
                    .arg(std::isfinite(stored.flowScore) ? fr(stored.flowScore) : QStringLiteral("illisible"),
                         fr(entry.flow));
    // Only the sign matters: the stored amount is reduced to a flag and the points are worked out
    // again from the level when grading.
    entry.series = stored.seriesBonus > 0;
    // Clamps in 64 bits before narrowing to int, so a huge stored count cannot wrap round: -2
    // becomes 0 and 1500 becomes 999.
    const auto count = [&said](qint64 value, const char *what) {
        if (value < 0)
            said << QStringLiteral("Nombre de %1 négatif enregistré (%2) : compté 0.")
                        .arg(QString::fromUtf8(what))
                        .arg(value);
        return int(std::clamp<qint64>(value, 0, 999));
    };
    entry.smallFaults = count(stored.smallFaults, "petites fautes");
    entry.mediumFaults = count(stored.mediumFaults, "fautes moyennes");
    entry.grossFaults = count(stored.grossFaults, "grosses fautes");
    entry.falls = count(stored.falls, "chutes");
    entry.mode = stored.executionMode;
    // The row holds no tier, so it is worked back from the execution score, in analytic mode as
    // well.
    entry.tier = gymTierForExecutionScore(stored.executionScore, schoolLevel);
    // Replaces the caller's list, even by an empty one; notices from an earlier load do not pile
    // up.
    if (notices)
        *notices = said;
    return entry;
}

GymElement gymElementForEntry(const QString &label, GymDifficulty difficulty)
{
    // The catalogue element keeps its own class; the difficulty passed in serves only labels the
    // catalogue does not know.
    if (const GymElement *found = findGymElementByKey(label))
        return *found;
    return GymElement::fromLabel(label, difficulty);
}

GymDifficulty gymDifficultyOfLabel(const QString &label)
{
    if (const GymElement *found = findGymElementByKey(label))
        return found->difficulty;
    // An entry made by class has its letter as label, so "B" reads back as B.
    return gymDifficultyFromLetter(label.trimmed()).value_or(GymDifficulty::A);
}

GymGlobalExecution gymTierForExecutionScore(double executionScore, const QString &schoolLevel)
{
    // A hair under each threshold so that a score shown as 1.80 is 1.80.
    const double base = gymExecutionScoreMax(schoolLevel);
    // The thresholds lie between the shares gymExecutionByTier awards (1, 0.75, 0.5, 0.25, 0), so
    // a tier's score leads back to that tier: 1.5 on a base of 2 misses 1.8, passes 1.3 and gives
    // bonne.
    const auto atLeast = [&](double share) { return executionScore >= share * base - 1e-9; };
    if (atLeast(0.9))
        return GymGlobalExecution::parfaite;
    if (atLeast(0.65))
        return GymGlobalExecution::bonne;
    if (atLeast(0.4))
        return GymGlobalExecution::moyenne;
    if (atLeast(0.15))
        return GymGlobalExecution::faible;
    return GymGlobalExecution::tresFaible;
}

// Copies the entry without checking it: gradeGymRoutine limits the flow, ignores repeated families
// and picks the fields that count for the level and mode.
GymRoutinePerformance gymRoutinePerformance(const GymRoutineEntry &entry, const QString &schoolLevel)
{
    GymRoutinePerformance routine;
    routine.level = schoolLevel;
    routine.performed = entry.classes;
    routine.families = entry.families;
    routine.flowPoints = entry.flow;
    routine.seriesValidated = entry.series;
    routine.mode = entry.mode;
    routine.tier = entry.tier;
    routine.smallFaults = entry.smallFaults;
    routine.mediumFaults = entry.mediumFaults;
    routine.grossFaults = entry.grossFaults;
    routine.falls = entry.falls;
    return routine;
}

data::GymRoutineEval gymRoutineEvalFrom(const GymRoutineEntry &entry, const GymRoutineScore &score,
                                        std::optional<qint64> id, qint64 cycleId, qint64 studentId)
{
    data::GymRoutineEval out;
    out.id = id;
    out.cycleId = cycleId;
    out.studentId = studentId;
    out.performedElementIds = entry.labels;
    out.difficulties = gymDifficultyLetters(entry.classes);
    out.familiesCovered = gymFamilyNames(tidyFamilies(entry.families));
    out.difficultyScore = score.difficultyScore;
    out.specificFamiliesScore = score.familiesScore;
    // Taken from the entry, not from score.flowScore, which is rounded: 3.375 is stored as such
    // and not as 3.38, so reloading gives the same entry.
    out.flowScore = entry.flow;
    // Records the flag itself, whatever the level grants for it; any amount above 0 reads back as
    // a validated series.
    out.seriesBonus = entry.series ? 0.4 : 0.0;
    out.smallFaults = entry.smallFaults;
    out.mediumFaults = entry.mediumFaults;
    out.grossFaults = entry.grossFaults;
    out.falls = entry.falls;
    out.executionMode = entry.mode;
    out.executionScore = score.executionScore;
    out.totalMotorScore = score.totalMotorScore;
    return out;
}

void rebuildGymRoutineFromLabels(data::GymRoutineEval &routine)
{
    QList<GymDifficulty> classes;
    QList<GymFamily> families;
    for (const QString &label : std::as_const(routine.performedElementIds)) {
        classes.append(gymDifficultyOfLabel(label));
        // A label that is only a class letter has no catalogue element: it yields a class but no
        // family.
        if (const GymElement *found = findGymElementByKey(label))
            families.append(found->family);
    }
    routine.difficulties = gymDifficultyLetters(classes);
    routine.familiesCovered = gymFamilyNames(tidyFamilies(families));
    // Series and mode are reset whatever they held; the fault counts and the stored points are
    // left as they are.
    routine.seriesBonus = 0.0;
    routine.executionMode = GymExecutionMode::Analytic;
}

QStringList gymDifficultyLetters(const QList<GymDifficulty> &classes)
{
    QStringList out;
    for (const GymDifficulty d : classes)
        out.append(gymDifficultyLetter(d));
    return out;
}

QStringList gymFamilyNames(const QList<GymFamily> &families)
{
    QStringList out;
    for (const GymFamily f : families)
        out.append(gymFamilyName(f));
    return out;
}

QList<GymFamily> gymFamiliesFromNames(const QStringList &names)
{
    QList<GymFamily> found;
    for (const QString &name : names) {
        for (const GymFamily f : kGymFamilies) {
            // Surrounding spaces are forgiven, but case and spelling must match exactly.
            if (gymFamilyName(f) == name.trimmed())
                found.append(f);
        }
    }
    return tidyFamilies(found);
}

} // namespace zoz::gymnastics

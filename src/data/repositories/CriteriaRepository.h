#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zoz::data {

class DatabaseHelper;

// One level's criteria to write (criterion maps): the whole level, or only the criteria of one
// section ("individual" or "collective"), the level's criteria of the other section staying.
struct CriteriaWrite
{
    QString schoolLevel;
    QList<QVariantMap> criteria;
    std::optional<QString> section;
    // The cycle's diagnostic criteria (which have no level) mirror the level the teacher works
    // on; writes to other levels leave them, and their picks, as they are.
    bool copyToDiagnostic = false;
};

// The marking criteria of the cycles (summative, with their diagnostic copy), the common bank,
// the per-cycle athletics scales (official import and custom) and the level legends. Reaches the
// connection through DatabaseHelper at every call; errors reach the caller. Maps are keyed by
// column name.
class CriteriaRepository
{
public:
    explicit CriteriaRepository(DatabaseHelper &helper);

    // The criteria of a cycle for a level (those stored without a level when the level has
    // none), or of every level without one; individual first, one per type and label, each with
    // "sub_count" and "sub_criteria" (by practice level).
    QList<QVariantMap> getCycleCriteria(qint64 cycleId,
                                        const std::optional<QString> &schoolLevel = std::nullopt);
    // Replaces the level's criteria (and those without a level) and makes the cycle's diagnostic
    // criteria a copy of them, in one transaction. A criterion or sub-criterion that stays,
    // matched by its "id" or else by its type and label (sub-criteria: label and practice level),
    // keeps its row and so its marks; only removed ones lose theirs, summative and diagnostic
    // picks alike (both point at the summative sub-criteria). The diagnostic copy holds no marks
    // of its own. Input maps: "label", "type", "max_points", "sub_criteria" (maps of "label",
    // "points", "practice_level", "level_description"), optionally "id". Without
    // copyToDiagnostic the diagnostic criteria stay.
    bool replaceCycleCriteria(const QList<QVariantMap> &criteria, qint64 cycleId, const QString &schoolLevel,
                              bool copyToDiagnostic = true);
    // The write at its level, and each labelled criterion it writes recorded in the bank for that
    // level and sport, in one transaction.
    bool applyCriteriaToLevel(const CriteriaWrite &write, qint64 cycleId, const QString &sportName);
    // How many marks of the cycle (summative and diagnostic) the writes, made in order, would
    // delete; nothing is changed.
    qint64 countMarksLostBy(const QList<CriteriaWrite> &writes, qint64 cycleId);
    // Deletes the cycle's criteria of every level whose label matches, with their sub-criteria
    // and marks, in one transaction; how many.
    int deleteCycleCriteriaWhere(qint64 cycleId, const std::function<bool(const QString &)> &matches);
    // The criterion, its sub-criteria and their marks; true when it existed.
    bool deleteAssessmentCriterion(qint64 criterionId);

    // The bank's criteria of a level and sport (a bank sport containing the name matches too),
    // after filling an empty bank.
    QList<QVariantMap> getCommonCriteria(const QString &level, const QString &sportName);
    // Writes the twelve built-in criteria when the bank is empty, all or nothing.
    void seedCommonCriteria();
    // A criterion of the teacher's into the bank; its new id.
    qint64 saveCommonCriterion(const QString &label, const QString &level, const QString &sportName,
                               const QList<QVariantMap> &subCriteria, const QString &type, double maxPoints);

    // Custom scales of a cycle with their "intervals" (by order_index, then score).
    QList<QVariantMap> getCustomAthleticsBaremes(qint64 cycleId,
                                                 const std::optional<QString> &gender = std::nullopt,
                                                 const std::optional<QString> &level = std::nullopt);
    // Replaces the custom scale of a cycle, event, gender and level; the new scale's id.
    qint64 saveCustomScale(qint64 cycleId, const QString &eventName, const QString &gender,
                           const QList<QVariantMap> &intervals, const QString &schoolLevel, double maxScore,
                           const QString &measureType);
    bool deleteCustomScale(qint64 scaleId);

    // Imported scales of a cycle with their "intervals" (by score).
    QList<QVariantMap> getAthleticsScales(qint64 cycleId);
    // Replaces the scale of a cycle, event and gender, in one transaction; the new scale's id.
    // Refused (and nothing changed) while saved athletics marks point at the old scale.
    qint64 saveAthleticsScale(qint64 cycleId, const QString &eventName, const QString &gender,
                              const QList<QVariantMap> &intervals, const QString &schoolLevel,
                              double maxScore, const QString &measureType);

    // The four built-in legends with the stored ones of the cycle and level in their place, level
    // by level (a level stored outside 1 to 4 comes after them).
    QList<QVariantMap> getLevelLegends(qint64 cycleId, const QString &schoolLevel);
    bool saveLevelLegend(qint64 cycleId, const QString &description, const QString &levelName,
                         int practiceLevel, const QString &schoolLevel);

private:
    DatabaseHelper &m_helper;
};

// The four built-in legends of the practice levels ("practice_level", "level_name", "description").
QList<QVariantMap> defaultLevelLegends();

} // namespace zoz::data

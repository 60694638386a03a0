#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace zoz::assessment {

// A number typed in a note or points field: "," or "." as the decimal point, blanks around it
// ignored; an empty or unreadable text is 0.
double readDecimal(const QString &text);

// One editable sub-criterion, its texts as typed.
struct SubCriterionDraft
{
    std::optional<qint64> id; // the stored row it came from, so its marks stay with it
    QString label;
    QString points;
    int practiceLevel = 1;

    double pointsValue() const { return readDecimal(points); }
    QVariantMap toMap() const;
};

// One editable criterion.
struct CriterionDraft
{
    std::optional<qint64> id;
    QString type = QStringLiteral("individual");
    QString label;
    QString maxPoints;
    QList<SubCriterionDraft> subCriteria;

    double maxPointsValue() const { return readDecimal(maxPoints); }
    // The best sub-criterion's points (0 without one): the criterion note must equal it.
    double highestSubCriterionPoints() const;
    bool hasDuplicatePracticeLevels() const;
    bool isNoteConsistent() const;
    QVariantMap toMap() const;
};

// What the editor edits: a cycle's sport at one level.
struct CriteriaEditorInputs
{
    qint64 cycleId = 0;
    QString sportName;
    QString schoolLevel;
    bool isIndividualSport = false;
    // Endurance runs: the points the configuration's regularity and stops take from the motor
    // mark (their two maxima added).
    std::optional<double> enduranceDeduction;
};

// The drafts of the criteria editor with their budgets, totals and checks: a plain value the
// editor's notifier holds and its screen renders.
struct CriteriaDrafts
{
    CriteriaEditorInputs inputs;
    QList<CriterionDraft> drafts; // both sections, in load order
    QStringList individualTargetLevels;
    QStringList collectiveTargetLevels;

    bool isEndurance() const;
    double individualBudget() const;
    double collectiveBudget() const; // 0 for an individual sport
    double individualTotal() const;
    double collectiveTotal() const;
    bool individualOverBudget() const;
    bool collectiveOverBudget() const;

    bool isCollegeLevel() const;
    // "1AC", "2AC", "3AC" for a Collège level, else "TC", "1BAC", "2BAC".
    QStringList schoolCycleLevels() const;
    // The other levels of the school cycle whose section budget equals this level's.
    QStringList individualTargetCandidates() const;
    QStringList collectiveTargetCandidates() const;
    void toggleTarget(const QString &section, const QString &level);

    // The drafts of stored criterion maps; an empty list gives one new criterion per section
    // (none for an endurance run, whose built-in regularity and stops criteria are never shown).
    void loadDrafts(const QList<QVariantMap> &criteria);
    // A new criterion worth half the section budget (1 to 8), with levels 1 and 2.
    void addDefaultCriterion(const QString &type);
    // A sub-criterion at the first free practice level, worth the criterion note.
    void addSubCriterion(qsizetype criterion);

    // Every draft's map, or those of one section.
    QList<QVariantMap> toMaps(const std::optional<QString> &section = std::nullopt) const;
    // Why the drafts cannot be saved, checked in order, or none.
    std::optional<QString> validationError() const;
};

// "1.5" for the point values the editor shows.
QString formatPoints(double value);

} // namespace zoz::assessment

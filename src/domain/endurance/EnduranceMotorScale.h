#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

namespace zoz::endurance {

// The endurance run's share of the motor mark at a level (M): 1AC 8, 2AC 7, 3AC 6, TC 6,
// 1BAC 6, 2BAC 7, any other level 8.
double enduranceMotorMaxForLevel(const QString &schoolLevel);

// How M splits between the two built-in criteria.
struct EnduranceSplit
{
    double regularity = 4;
    double stops = 4;
    double total = 8;

    bool operator==(const EnduranceSplit &) const = default;
};
EnduranceSplit enduranceMotorSplitForLevel(const QString &schoolLevel);

// The criteria a run scores itself from its configuration (regularity, stops): the built-in
// rows, known by the whole label ("Régularité", "Régularité de l'allure", "Nombre d'arrêts")
// whatever its case, accents, surrounding blanks or apostrophe ("RÉGULARITÉ de l’allure"). The one rule of
// the supplementary sum X, the criteria editor, the clean-up and the grids: any other criterion is the
// teacher's, shown, scored and counted.
bool isRunScoredCriterion(const QString &label);
// A criterion the teacher added beside regularity and stops: not one the run scores.
bool isSupplementaryEnduranceCriterion(const QVariantMap &criterion);
// The "max_points" of the supplementary criteria (X), whatever their type.
double supplementaryEndurancePoints(const QList<QVariantMap> &criteria);

enum class EnduranceSumStatus { Conforming, Exceeding, Incomplete };
// R + S + X against M, within 0.01.
EnduranceSumStatus enduranceSumStatus(double regularity, double stops, double supplementary, double motorMax);
// R + S + X above M + 0.01: a save is refused.
bool enduranceSumExceeds(double regularity, double stops, double supplementary, double motorMax);

// What the status box says.
struct EnduranceStatusTexts
{
    EnduranceSumStatus status = EnduranceSumStatus::Incomplete;
    QString line;
    QString badge;
};
EnduranceStatusTexts enduranceStatusTexts(double regularity, double stops, double supplementary,
                                          double motorMax,
                                          const QString &conformingBadge = QStringLiteral("CONFORME(OP)"));

// "Barème officiel 1AC : Régularité = 4.0 pts · Arrêts = 4.0 pts".
QString enduranceSplitLine(const QString &schoolLevel);
// The refusal of a save whose sum exceeds M.
QString enduranceExcessMessage(double total, double motorMax, const QString &schoolLevel);

// The shortest decimal text that keeps one decimal: 4 -> "4.0", 2.25 -> "2.25".
QString shortDecimal(double value);
// One decimal, "." as the point.
QString oneDecimal(double value);

} // namespace zoz::endurance

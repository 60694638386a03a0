#pragma once

#include <QList>
#include <QString>

namespace zoz::data {

// One built-in criterion of the common bank, with its four practice levels.
struct BankCriterion
{
    QString sportName;
    QString label;
    QString type; // "individual" or "collective"
    double maxPoints;
    QString descriptions[4]; // practice levels 1 to 4
};

// The twelve built-in criteria, all of level "TC", in the order they are written.
const QList<BankCriterion> &commonCriteriaBank();
// The label of practice level 1 to 4: "Niveau 1 (Débutant)"...
QString bankLevelLabel(int practiceLevel);
// The points of practice level 1 to 4: a quarter of the maximum per level.
double bankLevelPoints(double maxPoints, int practiceLevel);

} // namespace zoz::data

#pragma once

#include "domain/physical_tests/PhysicalProfile.h"

#include <QStringList>

namespace zoz::physicaltests {

// The qualities of the profile panel: the five base ones always, then the other qualities of the
// student's scores, then those of the class mean, each once.
QStringList panelQualities(const OrderedMap<double> &scores, const OrderedMap<double> &classMean);

// The value drawn for a quality: the map's score or 1.0, limited to 1.0..4.0.
double limitedScore(const OrderedMap<double> &scores, const QString &quality);

// "Non évalué" without a score, else "3.25 / 4" (not limited).
QString qualityCardText(const OrderedMap<double> &scores, const QString &quality);

// The sentence comparing the student with the class mean, both limited; upward when d ≥ 0.
struct FocusComparison
{
    double difference = 0;
    bool upward = true;
    QString sentence;
};
FocusComparison focusComparison(const QString &studentName, double student, double classMean);

} // namespace zoz::physicaltests

#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::assessment {

// The performance value a typed text stands for in a sport: athletics::readPerformance, and in an
// endurance run a value of 60 or more is seconds, turned into minutes.seconds (225 gives 3.45).
std::optional<double> performanceValueFor(const QString &text, const QString &sportName);
// "« 4.35m » n'est pas une performance lisible": the warning line of a typed text that is no
// performance.
QString unreadablePerformanceText(const QString &typed);

// The custom scale that scores a student: the first of the student's gender at the class level,
// else the first of that gender; none without one.
std::optional<QVariantMap> customScaleFor(const QList<QVariantMap> &customScales, const QString &gender,
                                          const QString &level);

// The athletic points of a typed performance: the official scale when the sport has one, else
// the cycle's custom scale of the student's gender (the class level first). An empty sport is
// the official endurance run. Every unreadable or missing input gives 0.
double athleticsScoreOf(const QString &performanceText, const QString &sportName, const QString &gender,
                        const QString &level, const QList<QVariantMap> &customScales);

} // namespace zoz::assessment

#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

namespace zoz::app {

class TourTarget;

// A screen's one-time walk-through: unless flag is already true, stores it true first (so an
// interrupted walk-through is not offered again), then walks the targets on the window's tour
// overlay. Failures, a missing overlay among them, are logged after logPrefix
// ("AssessmentScreen: Showcase error: "). True when the walk-through started.
bool startShowcaseOnce(QWidget *screen, const QString &flag,
                       const std::function<QList<TourTarget *>()> &targets, const QString &logPrefix,
                       const std::function<bool(const QList<TourTarget *> &)> &walk);

// Walks targets on the overlay of their window once no other guidance shows there
// (GuidanceQueue); false without an overlay, or when nothing could be shown at once.
bool walkTourTargets(const QList<TourTarget *> &targets);

} // namespace zoz::app

/*
 * Starts a guided walk over a screen's widgets, at most once for each stored flag.
 * startShowcaseOnce() checks and sets the flag, collects the targets and hands them to
 * walkTourTargets() or to the caller's own function, and the walk then takes its turn in the
 * window's guidance queue.
 */
#include "app/tour/Showcase.h"

#include "app/tour/GuidanceQueue.h"
#include "app/tour/TourOverlay.h"
#include "app/tour/TourTarget.h"
#include "platform/Log.h"
#include "platform/Preferences.h"

#include <QPointer>
#include <QWidget>

#include <exception>
#include <stdexcept>

namespace zoz::app {

bool walkTourTargets(const QList<TourTarget *> &targets)
{
    for (TourTarget *target : targets) {
        if (!target)
            continue;
        // The first target that is not null decides the window and its overlay for the whole list.
        QPointer<TourOverlay> overlay = TourOverlay::of(target);
        if (!overlay)
            return false;
        // After the guidance already showing over the window, with the targets still there then.
        QList<QPointer<TourTarget>> kept(targets.begin(), targets.end());
        GuidanceQueue *queue = GuidanceQueue::of(target);
        const int waiting = queue->waitingCount();
        // The request may run later, so it holds guarded pointers and drops targets destroyed in
        // the meantime.
        queue->request(target, [overlay, kept]() -> QWidget * {
            QList<TourTarget *> live;
            for (const QPointer<TourTarget> &t : kept)
                if (t)
                    live << t.data();
            return overlay && overlay->start(live) ? overlay.data() : nullptr;
        });
        // True when the overlay shows now or the request has joined the queue.
        return queue->current() == overlay || queue->waitingCount() > waiting;
    }
    return false;
}

bool startShowcaseOnce(QWidget *screen, const QString &flag,
                       const std::function<QList<TourTarget *>()> &targets, const QString &logPrefix,
                       const std::function<bool(const QList<TourTarget *> &)> &walk)
{
    QPointer<QWidget> mounted(screen);
    try {
        if (!mounted || platform::Preferences::getBool(flag, false))
            return false;
        platform::Preferences::setBool(flag, true);
        if (!mounted)
            return false;
        const QList<TourTarget *> list = targets ? targets() : QList<TourTarget *>();
        // Thrown so that the catch below logs it; the flag is already set by then.
        if (!TourOverlay::of(screen))
            throw std::runtime_error("no tour overlay above the screen");
        return walk ? walk(list) : walkTourTargets(list);
    } catch (const std::exception &e) {
        platform::Log::line(logPrefix + QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace zoz::app

/*
 * Defers a callback with a zero-delay timer bound to a context object; a null context or an empty
 * callback is dropped silently.
 */
#include "app/widgets/OpenLater.h"

#include <QTimer>

namespace zoz::app {

void openLater(QObject *context, std::function<void()> open)
{
    if (!context || !open)
        return;
    QTimer::singleShot(0, context, std::move(open));
}

} // namespace zoz::app

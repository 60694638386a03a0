#pragma once

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>

namespace zoz::bench {

// Sleeps in an event loop until future finishes, as the program's UI thread does: continuations
// posted to this thread run meanwhile, and the wait takes no processor from the workers. A future
// finished on a worker with nothing posted here still wakes the loop, through the watcher.
template <typename T> void awaitOnUiThread(const QFuture<T> &future)
{
    if (future.isFinished())
        return;
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
}

} // namespace zoz::bench

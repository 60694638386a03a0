#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>

namespace zoz::testkit {

// Runs the event loop until the future is finished (continuations on the UI thread need it).
template <typename T> bool await(QFuture<T> future, int timeoutMs = 20000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!future.isFinished() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return future.isFinished();
}

} // namespace zoz::testkit

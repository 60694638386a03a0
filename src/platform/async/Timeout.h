#pragma once

#include "platform/async/Async.h"

#include <QTimer>

#include <memory>
#include <string>
#include <utility>

namespace zoz::platform {

// The outcome of future when it comes within ms, else a failure ("délai dépassé"); delivered on
// context's thread. The work behind future is not stopped: its late outcome is dropped. When
// context is destroyed first, the returned future ends cancelled.
template <typename T> QFuture<T> withTimeout(QFuture<T> future, int ms, QObject *context)
{
    auto promise = std::make_shared<QPromise<T>>();
    auto settled = std::make_shared<bool>(false);
    promise->start();
    QFuture<T> out = promise->future();
    QTimer::singleShot(ms, context, [promise, settled, ms] {
        if (std::exchange(*settled, true))
            return;
        promise->setException(
            std::make_exception_ptr(std::runtime_error("délai dépassé (" + std::to_string(ms) + " ms)")));
        promise->finish();
    });
    detail::Target(context).whenFinished(future, [promise, settled](QFuture<T> done) {
        if (std::exchange(*settled, true))
            return;
        detail::forwardOutcome(done, *promise);
    });
    return out;
}

} // namespace zoz::platform

#pragma once

#include <QFuture>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <exception>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <type_traits>

namespace zoz::platform {

// Futures that are already finished, for services that answer at once.
template <typename T> QFuture<T> readyFuture(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    promise.finish();
    return promise.future();
}

inline QFuture<void> readyFuture()
{
    QPromise<void> promise;
    promise.start();
    promise.finish();
    return promise.future();
}

template <typename T = void> QFuture<T> failedFuture(const std::string &reason)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error(reason)));
    promise.finish();
    return promise.future();
}

namespace detail {

// Gives `to` the outcome of the finished `from`: its results, its failure or its cancellation.
template <typename T> void forwardOutcome(QFuture<T> from, QPromise<T> &to)
{
    try {
        from.waitForFinished(); // rethrows what from failed with
    } catch (...) {
        to.setException(std::current_exception());
        to.finish();
        return;
    }
    if (from.isCanceled()) {
        to.future().cancel();
    } else if constexpr (!std::is_void_v<T>) {
        for (int i = 0; i < from.resultCount(); ++i)
            to.addResult(from.resultAt(i), i);
    }
    to.finish();
}

} // namespace detail

// The outcome of future (value, failure or cancellation), delivered on context's thread:
// onContext(f, this).then(fn).onFailed(fn2) runs fn or fn2 where f.then(this, fn) would, and in the
// same turn (at once when f finishes on that thread, else from its event loop). When context is
// destroyed first, the returned future ends cancelled and nothing chained to it runs; Qt 6.4's own
// f.then(this, fn) asserts in that case.
template <typename T> QFuture<T> onContext(QFuture<T> future, QObject *context)
{
    // One owner at a time (the continuation, then the call posted to context's thread): dropping
    // it unfinished, with a dead context, cancels the returned future.
    auto relay = std::make_shared<QPromise<T>>();
    relay->start();
    QFuture<T> delivered = relay->future();
    future.then(QtFuture::Launch::Sync,
                [relay = std::move(relay), guard = QPointer<QObject>(context)](QFuture<T> done) mutable {
                    QObject *target = guard.data();
                    if (!target)
                        return;
                    if (QThread::currentThread() == target->thread()) {
                        detail::forwardOutcome(done, *relay);
                        return;
                    }
                    QMetaObject::invokeMethod(
                        target, [relay = std::move(relay), done] { detail::forwardOutcome(done, *relay); },
                        Qt::QueuedConnection);
                });
    return delivered;
}

// The same as a step of a chain, so a `.then(this, fn)` keeps its place:
// f.then(onContext(this)).unwrap().then(fn) is onContext(f, this).then(fn).
class ContextStep
{
public:
    explicit ContextStep(QObject *context)
        : m_context(context)
    {}
    template <typename T> QFuture<T> operator()(QFuture<T> done) const { return onContext(done, m_context); }

private:
    QPointer<QObject> m_context;
};

inline ContextStep onContext(QObject *context)
{
    return ContextStep(context);
}

// Continues on context's thread once future is finished: onValue with its value, or onError with
// what it failed with (a cancelled future counts as failed). Nothing thrown by onValue reaches
// onError; neither runs once context is destroyed.
template <typename T, typename OnValue, typename OnError>
void whenDone(QFuture<T> future, QObject *context, OnValue onValue, OnError onError)
{
    onContext(std::move(future), context)
        .then([onValue = std::move(onValue), onError = std::move(onError)](QFuture<T> done) mutable {
            std::exception_ptr error;
            using Stored = std::conditional_t<std::is_void_v<T>, bool, T>;
            std::optional<Stored> value;
            try {
                done.waitForFinished();
                if (done.isCanceled() && done.resultCount() == 0 && !std::is_void_v<T>)
                    throw std::runtime_error("opération annulée");
                if constexpr (std::is_void_v<T>)
                    value.emplace(true);
                else
                    value.emplace(done.result());
            } catch (...) {
                error = std::current_exception();
            }
            if (error) {
                onError(error);
                return;
            }
            if constexpr (std::is_void_v<T>)
                onValue();
            else
                onValue(std::move(*value));
        });
}

} // namespace zoz::platform

#pragma once

#include <QFuture>
#include <QString>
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

// What a failure says, for the log: the exception's text, or "erreur inconnue".
inline QString errorText(const std::exception &error)
{
    return QString::fromUtf8(error.what());
}

inline QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
    }
    return QStringLiteral("erreur inconnue");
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
// onContext(f, this).then(fn).onFailed(fn2), built on this object's thread, runs fn or fn2 where
// f.then(this, fn) would, and in the same turn (at once when f finishes on that thread, else from
// its event loop). When context is destroyed first, the returned future ends cancelled and nothing
// chained to it runs; Qt 6.4's own f.then(this, fn) asserts in that case.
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

namespace detail {

template <typename> struct FutureValue;
template <typename U> struct FutureValue<QFuture<U>>
{
    using type = U;
};
template <typename> inline constexpr bool isFuture = false;
template <typename U> inline constexpr bool isFuture<QFuture<U>> = true;

template <typename T> bool failed(QFuture<T> done)
{
    try {
        done.waitForFinished();
    } catch (...) {
        return true;
    }
    return false;
}

template <bool Failure, typename T, typename Fn> auto continueWith(QFuture<T> done, Fn &&fn)
{
    if constexpr (Failure)
        return done.onFailed(std::forward<Fn>(fn));
    else
        return done.then(QtFuture::Launch::Sync, std::forward<Fn>(fn));
}

template <typename Fn, bool Failure> class ContextCall
{
public:
    ContextCall(QObject *context, Fn fn)
        : m_context(context)
        , m_fn(std::move(fn))
    {}

    template <typename T> auto operator()(QFuture<T> done) const
    {
        using R = typename FutureValue<decltype(continueWith<Failure>(done, std::declval<Fn>()))>::type;
        // As in onContext(future, context): dropping the relay unfinished cancels what it delivers.
        auto relay = std::make_shared<QPromise<R>>();
        relay->start();
        QFuture<R> delivered = relay->future();
        QObject *target = m_context.data();
        if (!target)
            return delivered;
        auto run = [relay = std::move(relay), fn = m_fn, done]() mutable {
            if constexpr (Failure) {
                // Qt 6.4's onFailed reads the missing result of a cancelled future: only a failure
                // goes to it.
                if (!failed(done)) {
                    forwardOutcome(done, *relay);
                    return;
                }
            }
            forwardOutcome(continueWith<Failure>(done, std::move(fn)), *relay);
        };
        if (QThread::currentThread() == target->thread())
            run();
        else
            QMetaObject::invokeMethod(target, std::move(run), Qt::QueuedConnection);
        return delivered;
    }

private:
    QPointer<QObject> m_context;
    Fn m_fn;
};

} // namespace detail

// A step of a chain, in place of Qt's `.then(this, fn)`:
//     f.then(onContext(this)(fn)).unwrap()             runs fn as f.then(fn) would,
//     f.then(onContext(this).onFailed(fn)).unwrap()    runs fn as f.onFailed(fn) would,
// always on this object's thread, whichever thread joins the chain; once the object is gone fn is
// dropped and the step's future ends cancelled.
class ContextStep
{
public:
    explicit ContextStep(QObject *context)
        : m_context(context)
    {}
    template <typename Fn> detail::ContextCall<std::decay_t<Fn>, false> operator()(Fn &&fn) const
    {
        static_assert(!detail::isFuture<std::decay_t<Fn>>, "onContext(this) takes the step's function");
        return {m_context.data(), std::forward<Fn>(fn)};
    }
    template <typename Fn> detail::ContextCall<std::decay_t<Fn>, true> onFailed(Fn &&fn) const
    {
        return {m_context.data(), std::forward<Fn>(fn)};
    }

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

#pragma once

#include <QCoreApplication>
#include <QFuture>
#include <QFutureWatcher>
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

template <typename T> std::exception_ptr failureOf(QFuture<T> done)
{
    try {
        done.waitForFinished();
    } catch (...) {
        return std::current_exception();
    }
    return {};
}

// The object a chain continues on, and its thread, taken when the chain is written (on that
// thread), so that no other thread reads the object itself.
class Target
{
public:
    explicit Target(QObject *context)
        : m_context(context)
        , m_thread(context ? context->thread() : nullptr)
    {}

    // Runs call on the context's thread: at once when already there, else from its event loop;
    // never once the context is gone. A call for the application's thread is posted to the
    // application object, which outlives every context there, and the context is checked on
    // arrival.
    template <typename Call> void run(Call call) const
    {
        if (!m_context)
            return;
        if (QThread::currentThread() == m_thread) {
            call();
            return;
        }
        QObject *app = QCoreApplication::instance();
        QObject *mailbox = app && app->thread() == m_thread ? app : m_context.data();
        if (!mailbox)
            return;
        QMetaObject::invokeMethod(
            mailbox,
            [guard = m_context, call = std::move(call)]() mutable {
                if (guard)
                    call();
            },
            Qt::QueuedConnection);
    }

    bool isCurrentThread() const { return QThread::currentThread() == m_thread; }

    // Runs call(future) on the context's thread once future is finished, wherever it finishes.
    // Qt 6.4 can run a continuation twice, or on a moved-from promise, when it is attached while
    // another thread finishes the future; a watcher is told under the future's own lock, so no
    // continuation is ever attached to a future that another thread may be finishing.

    template <typename T, typename Call> void whenFinished(QFuture<T> future, Call call) const
    {
        if (!m_context)
            return;
        if (future.isFinished()) {
            run([future, call = std::move(call)]() mutable { call(future); });
            return;
        }
        // Owned by the application object when it serves that thread, so none is left at exit.
        QObject *app = QCoreApplication::instance();
        auto *watcher = new QFutureWatcher<T>(
            app && app->thread() == m_thread && QThread::currentThread() == m_thread ? app : nullptr);
        if (watcher->thread() != m_thread)
            watcher->moveToThread(m_thread);
        QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                         [watcher, guard = m_context, future, call = std::move(call)]() mutable {
                             watcher->disconnect();
                             watcher->deleteLater();
                             if (guard)
                                 call(future);
                         });
        watcher->setFuture(future);
    }

private:
    QPointer<QObject> m_context;
    QThread *m_thread;
};

template <typename T, typename Fn> constexpr bool takesFuture = std::is_invocable_v<Fn &, QFuture<T>>;

// What a step's function is given, as Qt's then() gives it: the finished future, its value, or
// nothing.
template <typename T, typename Fn> decltype(auto) invokeStep(Fn &fn, const QFuture<T> &done)
{
    if constexpr (takesFuture<T, Fn>)
        return fn(done);
    else if constexpr (!std::is_void_v<T> && std::is_invocable_v<Fn &, T>)
        return fn(done.result());
    else
        return fn();
}

template <typename F> struct FailureArg : FailureArg<decltype(&F::operator())>
{
};
template <typename C, typename R, typename A> struct FailureArg<R (C::*)(A) const>
{
    using type = std::decay_t<A>;
};
template <typename C, typename R, typename A> struct FailureArg<R (C::*)(A)>
{
    using type = std::decay_t<A>;
};

} // namespace detail

template <typename T> class ContextFuture;

namespace detail {

template <typename> inline constexpr bool isFuture = false;
template <typename U> inline constexpr bool isFuture<QFuture<U>> = true;
template <typename U> inline constexpr bool isFuture<ContextFuture<U>> = true;

template <typename R> struct Flatten
{
    using type = R;
};
template <typename U> struct Flatten<QFuture<U>>
{
    using type = U;
};
template <typename U> struct Flatten<ContextFuture<U>>
{
    using type = U;
};

} // namespace detail

// A future whose then() and onFailed() run their function on one object's thread, given what
// Qt's then() and onFailed() would give it (failures and cancellations pass on alike); a function
// that returns a future continues the chain when that future is finished. Every step's future is
// finished on the object's thread only, and the whole chain is attached as it is written, so no
// step is ever joined on one thread while another finishes it. Once the object is gone, the
// functions are dropped and the steps' futures end cancelled.
template <typename T> class ContextFuture : public QFuture<T>
{
public:
    ContextFuture(QFuture<T> future, detail::Target target)
        : QFuture<T>(std::move(future))
        , m_target(std::move(target))
    {}

    template <typename Fn> auto then(Fn &&fn)
    {
        using F = std::decay_t<Fn>;
        using Raw =
            std::decay_t<decltype(detail::invokeStep<T>(std::declval<F &>(), std::declval<QFuture<T>>()))>;
        using R = typename detail::Flatten<Raw>::type;
        return step<R>([fn = F(std::forward<Fn>(fn))](QFuture<T> done, Relay<R> relay,
                                                      const detail::Target &target) mutable {
            const std::exception_ptr error = detail::failureOf(done);
            if constexpr (!detail::takesFuture<T, F>) {
                if (error) {
                    relay->setException(error);
                    relay->finish();
                    return;
                }
            }
            if (done.isCanceled() && !error) {
                relay->future().cancel();
                relay->finish();
                return;
            }
            complete<Raw>([&]() -> decltype(auto) { return detail::invokeStep<T>(fn, done); },
                          std::move(relay), target);
        });
    }

    // fn(const E &) for a failure of type E (any other passes on), or fn() for any failure.
    template <typename Fn> ContextFuture<T> onFailed(Fn &&fn)
    {
        using F = std::decay_t<Fn>;
        return step<T>([fn = F(std::forward<Fn>(fn))](QFuture<T> done, Relay<T> relay,
                                                      const detail::Target &target) mutable {
            const std::exception_ptr error = detail::failureOf(done);
            if (!error) {
                detail::forwardOutcome(done, *relay);
                return;
            }
            if constexpr (std::is_invocable_v<F &>) {
                complete<std::decay_t<std::invoke_result_t<F &>>>([&]() -> decltype(auto) { return fn(); },
                                                                  std::move(relay), target);
            } else {
                using E = typename detail::FailureArg<F>::type;
                try {
                    std::rethrow_exception(error);
                } catch (const E &e) {
                    complete<std::decay_t<std::invoke_result_t<F &, const E &>>>(
                        [&]() -> decltype(auto) { return fn(e); }, std::move(relay), target);
                    return;
                } catch (...) {
                    relay->setException(std::current_exception());
                    relay->finish();
                }
            }
        });
    }

    // Qt's own form, for a step that may run on whichever thread finishes this future.
    template <typename Fn> auto then(QtFuture::Launch policy, Fn &&fn)
    {
        return QFuture<T>::then(policy, std::forward<Fn>(fn));
    }

private:
    template <typename> friend class ContextFuture;
    template <typename U> friend ContextFuture<U> onContext(QFuture<U>, QObject *);

    // One owner at a time (the continuation, the call posted to the context's thread, the future
    // a function returned): dropping it unfinished, with a dead context, cancels the step's future.
    template <typename R> using Relay = std::shared_ptr<QPromise<R>>;

    // Attaches run to this future; run is given the finished future and the step's promise, on
    // the context's thread.
    template <typename R, typename Run> ContextFuture<R> step(Run run)
    {
        auto relay = std::make_shared<QPromise<R>>();
        relay->start();
        ContextFuture<R> delivered(relay->future(), m_target);
        delivered.m_finishedHere = true;
        auto next = [relay = std::move(relay), target = m_target,
                     run = std::move(run)](QFuture<T> done) mutable { run(done, std::move(relay), target); };
        if (m_finishedHere && m_target.isCurrentThread()) {
            // A step's own future, finished on this thread only: joined at once, as it finishes.
            QFuture<T>::then(QtFuture::Launch::Sync,
                             [next = std::move(next), target = m_target](QFuture<T> done) mutable {
                                 target.run([next = std::move(next), done]() mutable { next(done); });
                             });
        } else {
            m_target.whenFinished(QFuture<T>(*this), std::move(next));
        }
        return delivered;
    }

    // Finishes relay with what call returns or throws; when call returns a future, with that
    // future's outcome, handed over on the context's thread.
    template <typename Raw, typename R, typename Call>
    static void complete(Call &&call, Relay<R> relay, const detail::Target &target)
    {
        if constexpr (detail::isFuture<Raw>) {
            QFuture<R> inner;
            try {
                inner = call();
            } catch (...) {
                relay->setException(std::current_exception());
                relay->finish();
                return;
            }
            target.whenFinished(inner, [relay = std::move(relay)](QFuture<R> finished) {
                detail::forwardOutcome(finished, *relay);
            });
        } else {
            try {
                if constexpr (std::is_void_v<R>)
                    call();
                else
                    relay->addResult(call());
            } catch (...) {
                relay->setException(std::current_exception());
            }
            relay->finish();
        }
    }

    detail::Target m_target;
    bool m_finishedHere = false; // a step's own future: finished on the target's thread only
};

// The outcome of future (value, failure or cancellation), delivered on context's thread:
// onContext(f, this).then(fn).onFailed(fn2), written on this object's thread, runs fn and fn2
// there: at once when f is already finished, else from that thread's event loop once f finishes.
// When context is destroyed first, the returned future ends cancelled and nothing chained to it
// runs; Qt 6.4's own f.then(this, fn) asserts in that case.
template <typename T> ContextFuture<T> onContext(QFuture<T> future, QObject *context)
{
    return ContextFuture<T>(std::move(future), detail::Target(context))
        .template step<T>([](QFuture<T> done, ContextFuture<T>::template Relay<T> relay,
                             const detail::Target &) { detail::forwardOutcome(done, *relay); });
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

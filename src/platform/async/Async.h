#pragma once

#include <QFuture>
#include <QObject>
#include <QPromise>

#include <exception>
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

// Continues on context's thread once future is finished: onValue with its value, or onError with
// what it failed with (a cancelled future counts as failed). Nothing thrown by onValue reaches
// onError.
template <typename T, typename OnValue, typename OnError>
void whenDone(QFuture<T> future, QObject *context, OnValue onValue, OnError onError)
{
    future.then(context,
                [onValue = std::move(onValue), onError = std::move(onError)](QFuture<T> done) mutable {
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

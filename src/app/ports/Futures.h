/*
 * Wraps a value, a plain completion or an error in a future that is finished before the caller
 * receives it.
 */
#pragma once

#include <QFuture>
#include <QPromise>

#include <exception>
#include <stdexcept>
#include <string>

namespace zoz::app {

// Futures that are already finished, for services that answer at once.
template <typename T> QFuture<T> readyFuture(T value)
{
    QPromise<T> promise;
    promise.start();
    promise.addResult(std::move(value));
    // Finished explicitly, because a QPromise destroyed unfinished cancels its future.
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

// The reason travels as a std::runtime_error, thrown again when the caller waits for the future or
// reads its result.
template <typename T = void> QFuture<T> failedFuture(const std::string &reason)
{
    QPromise<T> promise;
    promise.start();
    promise.setException(std::make_exception_ptr(std::runtime_error(reason)));
    promise.finish();
    return promise.future();
}

} // namespace zoz::app

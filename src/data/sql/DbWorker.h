#pragma once

#include <QFuture>
#include <QPromise>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace zoz::data {

// The single thread on which every SQLite statement of the program runs, one task at a time,
// in the order the tasks were issued.
class DbWorker
{
public:
    static DbWorker &instance();

    bool isCurrentThread() const;

    // Queues a task; it runs after every task queued before it.
    void post(std::function<void()> task);

    // Runs fn on the worker and waits for its result (at once when already on the worker).
    // An exception thrown by fn reaches the caller.
    template <typename F> auto runSync(F &&fn) -> std::invoke_result_t<F>
    {
        if (isCurrentThread())
            return fn();
        using R = std::invoke_result_t<F>;
        if constexpr (std::is_void_v<R>) {
            std::exception_ptr error;
            runBlocking([&] {
                try {
                    fn();
                } catch (...) {
                    error = std::current_exception();
                }
            });
            if (error)
                std::rethrow_exception(error);
        } else {
            std::optional<R> result;
            std::exception_ptr error;
            runBlocking([&] {
                try {
                    result.emplace(fn());
                } catch (...) {
                    error = std::current_exception();
                }
            });
            if (error)
                std::rethrow_exception(error);
            return std::move(*result);
        }
    }

    // Runs fn on the worker; its result or exception arrives through the future.
    template <typename F> auto submit(F fn) -> QFuture<std::invoke_result_t<F>>
    {
        using R = std::invoke_result_t<F>;
        auto promise = std::make_shared<QPromise<R>>();
        QFuture<R> future = promise->future();
        promise->start();
        post([promise, fn = std::move(fn)]() mutable {
            try {
                if constexpr (std::is_void_v<R>)
                    fn();
                else
                    promise->addResult(fn());
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    // Waits until every task queued so far has run.
    void drain();

    ~DbWorker();

private:
    DbWorker();
    void runBlocking(const std::function<void()> &task);

    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace zoz::data

#include "platform/async/Parallel.h"

#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <climits>
#include <condition_variable>
#include <exception>
#include <mutex>

namespace zoz::platform {

namespace {

struct Run
{
    Run(int n, int startable, const std::function<std::function<void(int)>()> &make)
        : count(n)
        , makeWorker(make)
        , unstarted(startable)
    {}

    const int count;
    const std::function<std::function<void(int)>()> &makeWorker;
    std::atomic<int> next{0};
    std::atomic<int> failedAt{INT_MAX};
    std::atomic<int> unstarted; // helpers that may still be started

    std::mutex mutex;
    std::condition_variable finished;
    int helpers = 0; // started and not yet done
    std::exception_ptr error;

    void fail(int index, std::exception_ptr e)
    {
        const std::lock_guard lock(mutex);
        if (index < failedAt.load()) {
            failedAt.store(index);
            error = std::move(e);
        }
    }

    void drain()
    {
        std::function<void(int)> work;
        try {
            work = makeWorker();
        } catch (...) {
            // This thread takes no item; items past those handed out are not started, and the
            // failure reaches the caller unless an item failed first.
            fail(next.load(), std::current_exception());
            return;
        }
        for (;;) {
            const int i = next.fetch_add(1);
            if (i >= count || i > failedAt.load())
                return;
            try {
                work(i);
            } catch (...) {
                fail(i, std::current_exception());
            }
        }
    }

    // Starts up to two more helpers while items are left, each of which does the same before it
    // takes items: waking a pool thread costs its waker tens of microseconds, so the wake-ups are
    // shared out rather than made one after the other by the caller.
    void startHelpers()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        for (int k = 0; k < 2; ++k) {
            if (next.load() >= count || failedAt.load() != INT_MAX)
                return;
            if (unstarted.fetch_sub(1) <= 0)
                return;
            {
                const std::lock_guard lock(mutex);
                ++helpers;
            }
            const bool started = pool->tryStart([this] {
                startHelpers();
                drain();
                const std::lock_guard lock(mutex);
                if (--helpers == 0)
                    finished.notify_all();
            });
            if (!started) {
                unstarted.store(0);
                const std::lock_guard lock(mutex);
                if (--helpers == 0)
                    finished.notify_all();
                return;
            }
        }
    }
};

} // namespace

void forEachInParallel(int count, int maxThreads, const std::function<std::function<void(int)>()> &makeWorker)
{
    if (count <= 0)
        return;
    QThreadPool *pool = QThreadPool::globalInstance();
    const int helpers = std::min({count, std::max(maxThreads, 1), std::max(pool->maxThreadCount(), 1)}) - 1;
    Run run(count, helpers, makeWorker);
    run.startHelpers();
    run.drain();
    std::unique_lock lock(run.mutex);
    run.finished.wait(lock, [&run] { return run.helpers == 0; });
    if (run.error)
        std::rethrow_exception(run.error);
}

} // namespace zoz::platform

/*
 * Runs tasks in order on one thread: callers append to a mutex-guarded queue, the loop takes from
 * its front, and blocking calls sleep until their task signals completion.
 */
#include "data/sql/DbWorker.h"

#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace zoz::data {

struct DbWorker::Impl
{
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> tasks;
    bool stopping = false;
    std::thread thread;
    std::thread::id threadId;

    void loop()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return stopping || !tasks.empty(); });
                // Tests the queue, not stopping, so tasks still queued at shutdown run before the
                // thread ends.
                if (tasks.empty())
                    return;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            // Runs unlocked, so a task can post another; an exception escaping here would
            // terminate the program.
            task();
        }
    }
};

DbWorker &DbWorker::instance()
{
    static DbWorker worker;
    return worker;
}

DbWorker::DbWorker()
    : d(std::make_unique<Impl>())
{
    std::promise<void> started;
    auto ready = started.get_future();
    d->thread = std::thread([this, &started] {
        d->threadId = std::this_thread::get_id();
        started.set_value();
        d->loop();
    });
    // The new thread writes threadId, which must be set before isCurrentThread reads it.
    ready.wait();
}

DbWorker::~DbWorker()
{
    {
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    if (d->thread.joinable())
        d->thread.join();
}

bool DbWorker::isCurrentThread() const
{
    return std::this_thread::get_id() == d->threadId;
}

void DbWorker::post(std::function<void()> task)
{
    {
        std::lock_guard lock(d->mutex);
        d->tasks.push_back(std::move(task));
    }
    d->wake.notify_one();
}

// On the worker itself this would wait forever, so runSync checks the thread first.
void DbWorker::runBlocking(const std::function<void()> &task)
{
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    post([&] {
        task();
        // Held through the notify, so the waiter cannot return and destroy doneCv during it.
        std::lock_guard lock(doneMutex);
        done = true;
        doneCv.notify_one();
    });
    std::unique_lock lock(doneMutex);
    doneCv.wait(lock, [&] { return done; });
}

void DbWorker::drain()
{
    // Called on the worker, this returns at once with later tasks still queued.
    runSync([] {});
}

} // namespace zoz::data

#pragma once

#include <functional>

namespace zoz::platform {

// Runs an item function for every index of [0, count), on the calling thread and on idle threads
// of the global thread pool, and returns when all are done. Each thread that takes part first asks
// makeWorker for its own item function, so items never share state that is not thread-safe.
// Indices are handed out in order, one at a time. The caller never waits on a pool thread that
// has not started: with a busy pool it does every item itself. When an item throws, items past it
// are not started, and the exception of the lowest failing index reaches the caller once every
// started item has returned. At most maxThreads threads take part (the caller included).
void forEachInParallel(int count, int maxThreads,
                       const std::function<std::function<void(int)>()> &makeWorker);

} // namespace zoz::platform

#pragma once

#include <QDeadlineTimer>
#include <QTest>

#include <functional>

namespace zoz::testkit {

// Runs the event loop until done() holds, at most timeoutMs; says whether it holds.
inline bool waitUntil(const std::function<bool()> &done, int timeoutMs = 10000)
{
    QDeadlineTimer deadline(timeoutMs);
    while (!done() && !deadline.hasExpired())
        QTest::qWait(10);
    return done();
}

} // namespace zoz::testkit

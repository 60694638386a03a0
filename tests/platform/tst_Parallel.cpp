/*
 * Checks forEachInParallel for three things: each index is run once, the lowest failing index is
 * the one reported, and a full thread pool does not hold the caller up. The function passed in is
 * a factory that returns the function run on the indexes. Counters touched by several threads are
 * atomic and are read after the call has come back.
 */
#include "platform/async/Parallel.h"
#include "testkit/TestMain.h"

#include <QSemaphore>
#include <QSet>
#include <QTest>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <stdexcept>
#include <vector>

using zoz::platform::forEachInParallel;

class TestParallel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Every index once, whatever the number of threads; no more workers than threads.
    void everyIndexOnce_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("threads");
        QTest::newRow("none") << 0 << 8;
        QTest::newRow("one item") << 1 << 8;
        QTest::newRow("the caller alone") << 50 << 1;
        QTest::newRow("more items than threads") << 500 << 4;
        QTest::newRow("more threads than items") << 3 << 64;
    }
    void everyIndexOnce()
    {
        QFETCH(int, count);
        QFETCH(int, threads);
        // One counter per index, so both a skipped and a repeated item show.
        std::vector<std::atomic<int>> seen(static_cast<size_t>(count));
        std::atomic<int> made{0};
        forEachInParallel(count, threads, [&] {
            // Counts calls of the factory, which may not exceed the number of threads.
            ++made;
            return [&seen](int i) { seen[size_t(i)].fetch_add(1); };
        });
        for (int i = 0; i < count; ++i)
            QCOMPARE(seen[size_t(i)].load(), 1);
        QVERIFY(made.load() <= qMax(threads, 1));
    }

    // The lowest failing index is what the caller gets, once every started item has returned;
    // items past it are not started once it failed.
    void theFirstFailureComesBack_data()
    {
        QTest::addColumn<int>("threads");
        QTest::newRow("the caller alone") << 1;
        QTest::newRow("eight threads") << 8;
    }
    void theFirstFailureComesBack()
    {
        QFETCH(int, threads);
        std::atomic<int> running{0};
        std::atomic<int> started{0};
        try {
            forEachInParallel(400, threads, [&] {
                return [&](int i) {
                    ++running;
                    ++started;
                    // Item 7 takes ten times as long as item 9, so with eight threads 9 can fail
                    // first, and 7 must still be the one reported.
                    QThread::usleep(i == 7 ? 2000 : 200);
                    // Comes before the throw, so failing items are counted out too.
                    --running;
                    if (i == 7 || i == 9)
                        throw std::runtime_error(std::to_string(i));
                };
            });
            QFAIL("no exception");
        } catch (const std::runtime_error &e) {
            QCOMPARE(QByteArray(e.what()), QByteArray("7"));
        }
        QCOMPARE(running.load(), 0);
        // Alone, the caller runs 0 to 7 in order and stops, which makes 8. With more threads the
        // exact number depends on timing.
        if (threads == 1)
            QCOMPARE(started.load(), 8);
        else
            QVERIFY(started.load() < 400);
    }

    // A pool with no idle thread leaves the caller to do everything, without waiting.
    void aBusyPoolLeavesTheCallerAlone()
    {
        QThreadPool *pool = QThreadPool::globalInstance();
        const int threads = pool->maxThreadCount();
        QSemaphore release;
        QSemaphore busy;
        for (int t = 0; t < threads; ++t) {
            pool->start([&] {
                busy.release();
                release.acquire();
            });
        }
        // Waits until each pool thread is held by a task; before that, one could still be idle.
        busy.acquire(threads);
        QSet<QThread *> ran;
        forEachInParallel(20, 8, [&] { return [&](int) { ran.insert(QThread::currentThread()); }; });
        // The tasks refer to the local semaphores, so they must be let go and finished before this
        // function returns.
        release.release(threads);
        pool->waitForDone();
        QCOMPARE(ran, QSet<QThread *>{QThread::currentThread()});
    }
};

ZOZ_TEST_CLASS(TestParallel)
#include "tst_Parallel.moc"

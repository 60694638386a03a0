/*
 * Checks that onContext and whenDone deliver a future's outcome on the thread of a context object,
 * and drop it once that object is gone. The tests settle a QPromise on the test's thread or on a
 * short-lived worker, then turn the event loop by hand so that posted calls can run. What a chain
 * saw is kept in local variables, together with the thread it ran on, and compared with the
 * expected text. An empty expected text stands for a chain in which no function ran.
 */
#include "platform/async/Async.h"
#include "testkit/TestMain.h"

#include <QCoreApplication>
#include <QTest>
#include <QSemaphore>
#include <QThread>

#include <memory>
#include <stdexcept>

using zoz::platform::onContext;
using zoz::platform::readyFuture;
using zoz::platform::whenDone;

namespace {

// Finishes promise with a value, a failure or a cancellation.
void settle(QPromise<int> &promise, const QString &outcome)
{
    // The promise must already be started. The value 7 and this message are what the rows expect
    // as "value 7" and "failed: plus de place".
    if (outcome == u"value")
        promise.addResult(7);
    else if (outcome == u"failure")
        promise.setException(std::make_exception_ptr(std::runtime_error("plus de place")));
    else
        promise.future().cancel();
    // Needed in all three cases: a result, an exception or a cancellation alone does not finish
    // the future.
    promise.finish();
}

// Returns only after finish has run, wherever that was, so callers can rely on the promise being
// settled.
void settleOn(const QString &where, const std::function<void()> &finish)
{
    if (where == u"worker") {
        std::unique_ptr<QThread> worker(QThread::create(finish));
        worker->start();
        // Blocks this thread without turning its event loop, so calls posted to it stay queued. It
        // also lets the QThread be destroyed after it has stopped, as Qt requires.
        worker->wait();
    } else {
        finish();
    }
}

// What a chain saw, and on which thread.
struct Seen
{
    // Stays empty when neither function of the chain ran, which is how a cancellation shows.
    QString text;
    QThread *thread = nullptr;
};

// The functions keep a reference to seen, so it must outlive the chain. A cancelled future runs
// neither of them, yet the returned future still finishes.
template <typename Chain> QFuture<void> record(Chain future, Seen &seen)
{
    return future
        .then([&seen](int v) {
            seen = {QStringLiteral("value %1").arg(v), QThread::currentThread()};
        })
        .onFailed([&seen](const std::exception &e) {
            seen = {QStringLiteral("failed: ") + QString::fromUtf8(e.what()), QThread::currentThread()};
        });
}

} // namespace

// The slots run on the test's main thread, which is also where the context objects live. Its event
// loop turns only where a test asks for it.
class TestOnContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Beside Qt's own then(context, ...) on a twin future settled at the same moment: the same
    // outcome, on the context's thread.
    void deliversWhereAndWhenQtWould_data()
    {
        // wrap: onContext(f, ctx); then: onContext(f, ctx).then(fn); onFailed: its failure form
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("outcome"); // value, failure, cancel
        QTest::addColumn<QString>("when");    // before (already finished), here, worker
        QTest::addColumn<QString>("expected");
        // Three forms, three moments and three outcomes make 27 rows.
        for (const char *form : {"wrap", "then", "onFailed"}) {
            for (const char *when : {"before", "here", "worker"}) {
                QTest::addRow("%s value %s", form, when) << form << "value" << when << "value 7";
                // The onFailed form replaces the failure with 1, so the recorder sees an ordinary
                // value there.
                QTest::addRow("%s failure %s", form, when)
                    << form << "failure" << when
                    << (form == QLatin1String("onFailed") ? "value 1" : "failed: plus de place");
                QTest::addRow("%s cancel %s", form, when) << form << "cancel" << when << "";
            }
        }
    }
    void deliversWhereAndWhenQtWould()
    {
        QFETCH(QString, form);
        QFETCH(QString, outcome);
        QFETCH(QString, when);
        QFETCH(QString, expected);

        QPromise<int> ourPromise;
        QPromise<int> qts;
        ourPromise.start();
        qts.start();
        // Settles both promises in one call and on one thread, so the two chains can be compared
        // fairly.
        const auto finishBoth = [&] {
            settle(qts, outcome);
            settle(ourPromise, outcome);
        };
        if (when == u"before")
            finishBoth();

        QObject context;
        Seen seenByUs;
        // Keeps its empty text in the onFailed row with a cancellation, where no Qt chain is
        // written; the expected text is empty there too.
        Seen seenByQt;
        QFuture<int> source = ourPromise.future();
        // Passes the value on unchanged, so the then form must end like the wrap form.
        const auto same = [](int v) { return v; };
        const auto one = [] { return 1; };
        QFuture<int> ours = form == u"wrap"   ? onContext(source, &context)
                            : form == u"then" ? onContext(source, &context).then(same)
                                              : onContext(source, &context).onFailed(one);
        const QFuture<void> chain = record(ours, seenByUs);
        // Qt 6.4's own onFailed reads the missing result of a cancelled future.
        if (form != u"onFailed" || outcome != u"cancel")
            record(form == u"onFailed" ? qts.future().onFailed(&context, one)
                                       : qts.future().then(&context, same),
                   seenByQt);

        if (when != u"before")
            settleOn(when, finishBoth);
        // A future finished before the chain is written is seen at once, as with Qt; one finished
        // later, from this thread's event loop (Qt runs it at once when it finishes here).
        if (when == u"before")
            QCOMPARE(seenByUs.text, seenByQt.text);
        // Runs the calls that settling the promise has posted to this thread.
        QCoreApplication::processEvents();
        QCOMPARE(seenByUs.text, seenByQt.text);
        QCOMPARE(seenByUs.text, expected);
        // After a cancellation no function ran, so there is no thread to compare.
        if (!expected.isEmpty())
            QCOMPARE(seenByUs.thread, QThread::currentThread());
        // Holds for a cancelled chain too: it must end, not stay pending.
        QVERIFY(chain.isFinished());
    }

    void contextDestroyedFirstDropsTheContinuation_data()
    {
        QTest::addColumn<QString>("form"); // wrap, then, flatten (a step that returns a future), whenDone
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("destroyedAfterFinish"); // while the call to its thread waits
        for (const char *form : {"wrap", "then", "flatten", "whenDone"}) {
            QTest::addRow("%s, finished here", form) << form << "here" << false;
            QTest::addRow("%s, finished on a worker", form) << form << "worker" << false;
            QTest::addRow("%s, destroyed before the posted call runs", form) << form << "worker" << true;
        }
    }
    void contextDestroyedFirstDropsTheContinuation()
    {
        QFETCH(QString, form);
        QFETCH(QString, where);
        QFETCH(bool, destroyedAfterFinish);

        QPromise<int> promise;
        promise.start();
        // A raw pointer, because the test itself deletes the object at one of two moments.
        auto *context = new QObject;
        // Set by the value function and the failure function alike, so a call to either one fails
        // the test.
        bool ran = false;
        QFuture<int> source = promise.future();
        QFuture<int> delivered;
        if (form == u"whenDone") {
            whenDone(
                source, context, [&ran](int) { ran = true; }, [&ran](std::exception_ptr) { ran = true; });
        } else {
            // The flatten form starts from a finished future, and its step hands back source,
            // which is still unsettled at this point.
            delivered = form == u"wrap" ? onContext(source, context)
                        : form == u"then"
                            ? onContext(source, context).then([](int v) { return v; })
                            : onContext(readyFuture(1), context).then([source] { return source; });
            // The functions are attached through a copy of the handle; delivered is kept for the
            // checks on its state below.
            QFuture<int>(delivered).then([&ran](int) { ran = true; }).onFailed([&ran] { ran = true; });
        }
        // Here the object dies before the promise is settled. In the other rows the worker settles
        // it first, and the object dies while the call is still queued, since this thread has not
        // turned its event loop.
        if (!destroyedAfterFinish)
            delete context;
        settleOn(where, [&promise] { settle(promise, QStringLiteral("value")); });
        if (destroyedAfterFinish)
            delete context;
        // Gives a call that was wrongly left in the queue its chance to run, without which the
        // next check would prove little.
        QCoreApplication::processEvents();
        QVERIFY(!ran);
        // The dropped chain must end as cancelled, so that nobody waits on it forever.
        if (form != u"whenDone") {
            QVERIFY(delivered.isFinished());
            QVERIFY(delivered.isCanceled());
        }
    }

    // A chain written on a worker for an object of this thread runs its functions here.
    void stepRunsOnTheContextThreadWhereverTheChainIsWritten()
    {
        QObject context;
        QThread *ranOn = nullptr;
        QFuture<int> delivered;
        // A thread made from a function runs no event loop of its own, so the step cannot be
        // delivered there.
        std::unique_ptr<QThread> worker(QThread::create([&] {
            delivered = onContext(readyFuture(6), &context).then([&ranOn](int v) {
                ranOn = QThread::currentThread();
                return v + 1;
            });
        }));
        worker->start();
        // After this, delivered can be read here without a race, as its writer has ended.
        worker->wait();
        // Turns the event loop until the step has run; 6 goes in and 7 comes out.
        QTRY_VERIFY(delivered.isFinished());
        QCOMPARE(ranOn, QThread::currentThread());
        QCOMPARE(delivered.result(), 7);
    }

    // A step that returns a future continues the chain with that future's outcome, here, whatever
    // thread finishes it; a throw fails the step.
    void aStepReturningAFutureContinuesWithItsOutcome_data()
    {
        QTest::addColumn<QString>("outcome"); // of the returned future: value, failure, cancel; or throw
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        for (const char *where : {"here", "worker"}) {
            QTest::addRow("value %s", where) << "value" << where << "value 7";
            QTest::addRow("failure %s", where) << "failure" << where << "failed: plus de place";
            QTest::addRow("cancel %s", where) << "cancel" << where << "";
        }
        QTest::addRow("the step throws") << "throw"
                                         << "here"
                                         << "failed: refusé";
    }
    void aStepReturningAFutureContinuesWithItsOutcome()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, where);
        QFETCH(QString, expected);

        QObject context;
        QPromise<int> inner;
        inner.start();
        Seen seen;
        // The first future is already finished, so what the chain waits for is inner.
        const QFuture<int> chain = onContext(readyFuture(1), &context).then([&](int) {
            if (outcome == u"throw")
                throw std::runtime_error("refusé");
            return inner.future();
        });
        const QFuture<void> recorded = record(chain, seen);
        // In the throw row inner gets a value all the same. Expecting "failed: refusé" shows that
        // the throw decides the outcome, not inner.
        settleOn(where, [&] { settle(inner, outcome == u"throw" ? QStringLiteral("value") : outcome); });
        QCoreApplication::processEvents();
        QCOMPARE(seen.text, expected);
        if (!expected.isEmpty())
            QCOMPARE(seen.thread, QThread::currentThread());
        // The cancel rows must reach the end of the chain as well.
        QVERIFY(recorded.isFinished());
    }

    // Many chains racing a worker thread, as the roll-call saves do: the work finishes there
    // while this thread writes the chain, runs its steps and joins the next ones. Every chain
    // ends with its own value, and nothing is run twice or lost.
    void chainsRacingAWorkerAllEndWithTheirValue_data()
    {
        QTest::addColumn<QString>("form"); // then: two steps; flatten: the first step goes back to
                                           // the worker; onFailed: the work fails, the step mends it
        for (const char *form : {"then", "flatten", "onFailed"})
            QTest::addRow("%s", form) << form;
    }
    void chainsRacingAWorkerAllEndWithTheirValue()
    {
        QFETCH(QString, form);
        constexpr int kChains = 30000;
        constexpr int kInFlight = 8;

        QThread worker;
        auto *host = new QObject;
        // From here on, functions invoked on host run in the worker's event loop.
        host->moveToThread(&worker);
        worker.start();
        const auto onWorker = [host](int n, bool fail) {
            // QPromise can only be moved, so a shared pointer lets the posted function and this
            // one both hold it.
            auto promise = std::make_shared<QPromise<int>>();
            promise->start();
            QMetaObject::invokeMethod(host, [promise, n, fail] {
                if (fail)
                    promise->setException(std::make_exception_ptr(std::runtime_error("occupé")));
                else
                    promise->addResult(n);
                promise->finish();
            });
            // The worker may have finished the promise before this line or may do so while the
            // chain is being written. That is the race under test.
            return promise->future();
        };

        QObject context;
        // Plain integers are enough, because the functions that change them run on this thread,
        // the context's own.
        int started = 0;
        int finished = 0;
        long long sum = 0;
        long long expectedSum = 0;
        // Keeps at most eight chains open and turns the event loop between refills. A lost chain
        // would leave finished short of the total, so it shows as a loop that does not end.
        while (finished < kChains) {
            while (started < kChains && started - finished < kInFlight) {
                const int n = started++;
                // All three forms turn n into n + 1, so the sum is 1 + 2 + ... + 30000 =
                // 450015000. A wrong value would shift it.
                expectedSum += n + 1;
                const auto done = [&finished, &sum](int v) {
                    ++finished;
                    sum += v;
                };
                if (form == u"then") {
                    onContext(onWorker(n, false), &context).then([](int v) { return v + 1; }).then(done);
                } else if (form == u"flatten") {
                    // The first step sends its value back to the worker, so each chain crosses
                    // between the threads twice.
                    onContext(onWorker(n, false), &context)
                        .then([onWorker](int v) { return onWorker(v + 1, false); })
                        .then(done);
                } else {
                    // The failure carries no number, so the step captures n to rebuild the value.
                    onContext(onWorker(n, true), &context).onFailed([n] { return n + 1; }).then(done);
                }
            }
            QCoreApplication::processEvents();
        }
        // The host lives on the worker's thread, so its deletion is posted there instead of being
        // done from here.
        QMetaObject::invokeMethod(host, [host] { delete host; });
        worker.quit();
        // The QThread is a local object and must not be destroyed while its thread still runs.
        worker.wait();
        QCOMPARE(finished, kChains);
        QCOMPARE(sum, expectedSum);
    }

    void whenDoneTakesTheValueOrTheFailurePath_data()
    {
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("expected");
        for (const char *where : {"here", "worker"}) {
            QTest::addRow("value %s", where) << "value" << where << "value 7";
            QTest::addRow("failure %s", where) << "failure" << where << "error: plus de place";
        }
    }
    void whenDoneTakesTheValueOrTheFailurePath()
    {
        QFETCH(QString, outcome);
        QFETCH(QString, where);
        QFETCH(QString, expected);

        QPromise<int> promise;
        promise.start();
        QObject context;
        QString seen;
        QThread *ranOn = nullptr;
        // Each path writes its own prefix, so the text tells which of the two functions was
        // called.
        whenDone(
            promise.future(), &context,
            [&](int v) {
                seen = QStringLiteral("value %1").arg(v);
                ranOn = QThread::currentThread();
            },
            [&](std::exception_ptr error) {
                // An exception_ptr gives access to its exception only by rethrowing it.
                try {
                    std::rethrow_exception(error);
                } catch (const std::exception &e) {
                    seen = QStringLiteral("error: ") + QString::fromUtf8(e.what());
                }
                ranOn = QThread::currentThread();
            });
        settleOn(where, [&] { settle(promise, outcome); });
        QCoreApplication::processEvents();
        QCOMPARE(seen, expected);
        // Applies to the failure path as well as to the value path, and also when the worker
        // settled the promise.
        QCOMPARE(ranOn, QThread::currentThread());
    }
};

ZOZ_TEST_CLASS(TestOnContext)
#include "tst_OnContext.moc"

#include "platform/async/Async.h"
#include "testkit/TestMain.h"

#include <QCoreApplication>
#include <QTest>
#include <QSemaphore>
#include <QThread>

#include <memory>
#include <stdexcept>

using zoz::platform::onContext;
using zoz::platform::whenDone;

namespace {

// Finishes promise with a value, a failure or a cancellation.
void settle(QPromise<int> &promise, const QString &outcome)
{
    if (outcome == u"value")
        promise.addResult(7);
    else if (outcome == u"failure")
        promise.setException(std::make_exception_ptr(std::runtime_error("plus de place")));
    else
        promise.future().cancel();
    promise.finish();
}

void settleOn(const QString &where, const std::function<void()> &finish)
{
    if (where == u"worker") {
        std::unique_ptr<QThread> worker(QThread::create(finish));
        worker->start();
        worker->wait();
    } else {
        finish();
    }
}

// What a chain saw, and on which thread.
struct Seen
{
    QString text;
    QThread *thread = nullptr;
};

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

class TestOnContext : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Beside Qt's own then(context, ...) on a twin future settled at the same moment: the same
    // outcome, on the context's thread, seen at the same point (at once, or from the event loop).
    void deliversWhereAndWhenQtWould_data()
    {
        // wrap: onContext(f, ctx); step: f.then(onContext(ctx)(fn)); onFailed: its failure form
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("outcome"); // value, failure, cancel
        QTest::addColumn<QString>("when");    // before (already finished), here, worker
        QTest::addColumn<QString>("expected");
        for (const char *form : {"wrap", "step", "onFailed"}) {
            for (const char *when : {"before", "here", "worker"}) {
                QTest::addRow("%s value %s", form, when) << form << "value" << when << "value 7";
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
        const auto finishBoth = [&] {
            settle(qts, outcome);
            settle(ourPromise, outcome);
        };
        if (when == u"before")
            finishBoth();

        QObject context;
        Seen seenByUs;
        Seen seenByQt;
        QFuture<int> source = ourPromise.future();
        const auto same = [](int v) { return v; };
        const auto one = [] { return 1; };
        QFuture<int> ours = form == u"wrap"   ? onContext(source, &context)
                            : form == u"step" ? source.then(onContext(&context)(same)).unwrap()
                                              : source.then(onContext(&context).onFailed(one)).unwrap();
        const QFuture<void> chain = record(ours, seenByUs);
        // Qt 6.4's own onFailed reads the missing result of a cancelled future.
        if (form != u"onFailed" || outcome != u"cancel")
            record(form == u"onFailed" ? qts.future().onFailed(&context, one)
                                       : qts.future().then(&context, same),
                   seenByQt);

        if (when != u"before")
            settleOn(when, finishBoth);
        QCOMPARE(seenByUs.text, seenByQt.text);
        QCoreApplication::processEvents();
        QCOMPARE(seenByUs.text, seenByQt.text);
        QCOMPARE(seenByUs.text, expected);
        if (!expected.isEmpty())
            QCOMPARE(seenByUs.thread, QThread::currentThread());
        QVERIFY(chain.isFinished());
    }

    void contextDestroyedFirstDropsTheContinuation_data()
    {
        QTest::addColumn<QString>("form"); // wrap, step, whenDone
        QTest::addColumn<QString>("where");
        QTest::addColumn<bool>("destroyedAfterFinish"); // while the call to its thread waits
        for (const char *form : {"wrap", "step", "whenDone"}) {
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
        auto *context = new QObject;
        bool ran = false;
        QFuture<int> source = promise.future();
        QFuture<int> delivered;
        if (form == u"whenDone") {
            whenDone(
                source, context, [&ran](int) { ran = true; }, [&ran](std::exception_ptr) { ran = true; });
        } else {
            delivered = form == u"wrap" ? onContext(source, context)
                                        : source.then(onContext(context)([](int v) { return v; })).unwrap();
            QFuture<int>(delivered).then([&ran](int) { ran = true; }).onFailed([&ran] { ran = true; });
        }
        if (!destroyedAfterFinish)
            delete context;
        settleOn(where, [&promise] { settle(promise, QStringLiteral("value")); });
        if (destroyedAfterFinish)
            delete context;
        QCoreApplication::processEvents();
        QVERIFY(!ran);
        if (form != u"whenDone") {
            QVERIFY(delivered.isFinished());
            QVERIFY(delivered.isCanceled());
        }
    }

    // A step called on a worker posts its function to the object's thread; the function runs there
    // even when that thread gets to it before the worker has joined the rest of the chain.
    void stepRunsOnTheContextThreadWhateverJoinsIt()
    {
        QObject context;
        QThread *ranOn = nullptr;
        const auto step = onContext(&context)([&ranOn](int v) {
            ranOn = QThread::currentThread();
            return v + 1;
        });
        QFuture<int> delivered;
        QSemaphore called;
        QSemaphore join;
        std::unique_ptr<QThread> worker(QThread::create([&] {
            delivered = step(zoz::platform::readyFuture(6));
            called.release();
            join.acquire();
        }));
        worker->start();
        called.acquire();
        QTRY_VERIFY(delivered.isFinished());
        join.release();
        worker->wait();
        QCOMPARE(ranOn, QThread::currentThread());
        QCOMPARE(delivered.result(), 7);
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
        whenDone(
            promise.future(), &context,
            [&](int v) {
                seen = QStringLiteral("value %1").arg(v);
                ranOn = QThread::currentThread();
            },
            [&](std::exception_ptr error) {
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
        QCOMPARE(ranOn, QThread::currentThread());
    }
};

ZOZ_TEST_CLASS(TestOnContext)
#include "tst_OnContext.moc"

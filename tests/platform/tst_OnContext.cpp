#include "platform/async/Async.h"
#include "testkit/TestMain.h"

#include <QCoreApplication>
#include <QTest>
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
        QTest::addColumn<QString>("form");    // wrap: onContext(f, ctx); step: f.then(onContext(ctx))
        QTest::addColumn<QString>("outcome"); // value, failure, cancel
        QTest::addColumn<QString>("when");    // before (already finished), here, worker
        QTest::addColumn<QString>("expected");
        for (const char *form : {"wrap", "step"}) {
            for (const char *when : {"before", "here", "worker"}) {
                QTest::addRow("%s value %s", form, when) << form << "value" << when << "value 7";
                QTest::addRow("%s failure %s", form, when)
                    << form << "failure" << when << "failed: plus de place";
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

        QPromise<int> ours;
        QPromise<int> qts;
        ours.start();
        qts.start();
        const auto finishBoth = [&] {
            settle(qts, outcome);
            settle(ours, outcome);
        };
        if (when == u"before")
            finishBoth();

        QObject context;
        Seen seenByUs;
        Seen seenByQt;
        QFuture<int> source = ours.future();
        const QFuture<void> chain =
            record(form == u"wrap" ? onContext(source, &context)
                                   : source.then(zoz::platform::onContext(&context)).unwrap(),
                   seenByUs);
        record(qts.future().then(&context, [](int v) { return v; }), seenByQt);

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
                                        : source.then(zoz::platform::onContext(context)).unwrap();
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

/*
 * Keeps secrets in the system keychain through QtKeychain, with a copy in memory that answers
 * first. write() and remove() change the memory under the mutex, then mirror the change in a
 * keychain job; read() starts a job only for a key this run has neither seen nor removed. Jobs run
 * on the application's thread and finish the caller's future from their callback, so that thread
 * must be processing events. Once a job shows that the keychain cannot be used, the run goes on
 * with memory alone.
 */
#include "platform/SecureStore.h"

#include <QCoreApplication>
#include <QHash>
#include <QElapsedTimer>
#include <QMutex>
#include <QSet>
#include <QPromise>
#include <QThread>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace zoz::platform {

namespace {

const QString kService = QStringLiteral("ZozidORE");

QMutex g_mutex;
QHash<QString, QString> g_memory; // values written or read during this run
// Keeps read() from asking the keychain for a key whose deletion may still be under way, which
// could bring the old value back.
QSet<QString> g_removed;          // keys removed during this run
bool g_memoryOnly = false;
bool g_keychainFailed = false; // no keychain answered: memory for the rest of the run

// Jobs need the application object's thread, so without that object the keychain is left out, but
// only for this call: no flag is set.
bool useKeychain()
{
    QMutexLocker lock(&g_mutex);
    return !g_memoryOnly && !g_keychainFailed && QCoreApplication::instance();
}

// Errors outside this list concern a single call; after a prompt the user turned down, for
// example, the next call tries the keychain again. The caller must not hold g_mutex, which is
// taken here.
void markKeychainUnavailable(QKeychain::Error error)
{
    if (error == QKeychain::NoBackendAvailable || error == QKeychain::AccessDenied ||
        error == QKeychain::OtherError || error == QKeychain::NotImplemented) {
        QMutexLocker lock(&g_mutex);
        g_keychainFailed = true;
    }
}

// Keychain jobs live on the application's thread.
template <typename Fn> void onAppThread(Fn fn)
{
    QObject *app = QCoreApplication::instance();
    if (QThread::currentThread() == app->thread())
        fn();
    else
        QMetaObject::invokeMethod(app, std::move(fn), Qt::QueuedConnection);
}

} // namespace

QFuture<QString> SecureStore::read(const QString &key)
{
    // QPromise cannot be copied and must outlive this call, so the nested callbacks share it until
    // the job finishes.
    auto promise = std::make_shared<QPromise<QString>>();
    promise->start();
    QFuture<QString> future = promise->future();
    {
        QMutexLocker lock(&g_mutex);
        // value() gives an empty string for a key not in memory, so a removed key and a miss
        // without keychain both read as empty.
        if (g_memory.contains(key) || g_removed.contains(key) || g_memoryOnly || g_keychainFailed) {
            promise->addResult(g_memory.value(key));
            promise->finish();
            return future;
        }
    }
    // Asks again because the lock was released in between, and also catches a run without an
    // application object, which onAppThread() could not serve.
    if (!useKeychain()) {
        promise->addResult(QString());
        promise->finish();
        return future;
    }
    onAppThread([key, promise] {
        auto *job = new QKeychain::ReadPasswordJob(kService);
        job->setAutoDelete(true);
        job->setKey(key);
        QObject::connect(job, &QKeychain::Job::finished, job, [key, promise](QKeychain::Job *j) {
            QString value;
            // Only a value that was found is remembered; after EntryNotFound a later read asks the
            // keychain again.
            if (j->error() == QKeychain::NoError) {
                value = static_cast<QKeychain::ReadPasswordJob *>(j)->textData();
                QMutexLocker lock(&g_mutex);
                g_memory.insert(key, value);
            } else if (j->error() != QKeychain::EntryNotFound) {
                markKeychainUnavailable(j->error());
            }
            promise->addResult(value);
            promise->finish();
        });
        job->start();
    });
    return future;
}

namespace {

// Mirrors a change already made in memory into the keychain. The memory copy serves the run
// either way, so the future always answers true.
template <typename MakeJob> QFuture<bool> mirrorToKeychain(MakeJob makeJob)
{
    auto promise = std::make_shared<QPromise<bool>>();
    promise->start();
    QFuture<bool> future = promise->future();
    if (!useKeychain()) {
        promise->addResult(true);
        promise->finish();
        return future;
    }
    // makeJob() is called inside the callback so that the job is created on the application's
    // thread. The handler is connected before start() so that the end of the job cannot be missed.
    onAppThread([makeJob, promise] {
        QKeychain::Job *job = makeJob();
        job->setAutoDelete(true);
        QObject::connect(job, &QKeychain::Job::finished, job, [promise](QKeychain::Job *j) {
            // Deleting a key the keychain does not hold is no sign of trouble, so EntryNotFound
            // does not switch it off.
            if (j->error() != QKeychain::NoError && j->error() != QKeychain::EntryNotFound)
                markKeychainUnavailable(j->error());
            promise->addResult(true);
            promise->finish();
        });
        job->start();
    });
    return future;
}

} // namespace

QFuture<bool> SecureStore::write(const QString &key, const QString &value)
{
    {
        // Memory changes before the job starts, so a read() right after this call gets the new
        // value without waiting for the keychain.
        QMutexLocker lock(&g_mutex);
        g_memory.insert(key, value);
        g_removed.remove(key);
    }
    return mirrorToKeychain([key, value] {
        auto *job = new QKeychain::WritePasswordJob(kService);
        job->setKey(key);
        job->setTextData(value);
        return static_cast<QKeychain::Job *>(job);
    });
}

QFuture<bool> SecureStore::remove(const QString &key)
{
    {
        QMutexLocker lock(&g_mutex);
        g_memory.remove(key);
        g_removed.insert(key);
    }
    return mirrorToKeychain([key] {
        auto *job = new QKeychain::DeletePasswordJob(kService);
        job->setKey(key);
        return static_cast<QKeychain::Job *>(job);
    });
}

// Polls the future until it is finished or the time is up. On the application's thread events must
// be processed meanwhile, because the job's answer arrives through them; other handlers may thus
// run inside this call. With a timeout of 0 only an answer already at hand is returned. After a
// timeout the result is empty, but the job goes on and may still fill the memory for a later read.
QString SecureStore::readBlocking(const QString &key, int timeoutMs)
{
    QFuture<QString> f = read(key);
    QElapsedTimer timer;
    timer.start();
    const bool onAppThread =
        QCoreApplication::instance() && QThread::currentThread() == QCoreApplication::instance()->thread();
    while (!f.isFinished() && timer.elapsed() < timeoutMs) {
        if (onAppThread)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        else
            QThread::msleep(5);
    }
    return f.isFinished() ? f.result() : QString();
}

// Forgets the values and removal marks of the run in both directions. Keychain entries stay as
// they are, and a keychain found unusable stays switched off.
void SecureStore::setMemoryOnly(bool memoryOnly)
{
    QMutexLocker lock(&g_mutex);
    g_memoryOnly = memoryOnly;
    g_memory.clear();
    g_removed.clear();
}

bool SecureStore::isMemoryOnly()
{
    QMutexLocker lock(&g_mutex);
    return g_memoryOnly || g_keychainFailed;
}

// Lists only what is in memory: a secret stored by an earlier run appears once it has been read.
QStringList SecureStore::knownKeys()
{
    QMutexLocker lock(&g_mutex);
    return g_memory.keys();
}

} // namespace zoz::platform

// Push and download of a 5 MB object through BackendClient and zozidore-backend on loopback,
// against a plain file copy of the same bytes, in one run. Then fifty teachers at once, each
// signing in, pushing and pulling a 2 MB copy, with and without sixteen slow clients trickling
// bytes at the server: p50 / p95 / p99 per route, errors, and objects of another user reached.
// Last, fifty sign-ups at once against the server's default hashing: their times, how many end
// past the client's 15 s bound, and how many fail.

#include "BenchAwait.h"
#include "backend/LocalServer.h"

#include "platform/SecureStore.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"
#include "platform/HeapTuning.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSet>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <vector>

using namespace zoz;
using platform::backend::BackendClient;

namespace {

// A multiple of 4, because main fills the buffer as 32-bit words: 5,242,880 bytes are 1,310,720
// words. The benchmarks also compare sizes against this value, so the buffer and the constant have
// to change together.
constexpr int kObjectBytes = 5 * 1024 * 1024;
const QString kBucket = QStringLiteral("teacher_backups");

// These are filled in main once the application object exists, and the benchmarks only borrow
// them. The clients talk to the server, so main releases them first and the server last.
std::unique_ptr<testkit::LocalServer> g_server;
std::unique_ptr<BackendClient> g_client;
std::unique_ptr<QTemporaryDir> g_dir;
QByteArray g_bytes;
QString g_path;

// Blocks the caller until the future is done and turns a BackendError into false, printed on
// stderr. It returns no value, which lets it serve QFuture<void> as well; callers read result()
// from their own copy of the future, which shares the same state. An exception of another type
// passes through to the caller.
template <typename T> bool wait(QFuture<T> future)
{
    bench::awaitOnUiThread(future);
    try {
        // The future is already finished here; the call is made because it rethrows an exception
        // stored in the future.
        future.waitForFinished();
    } catch (const platform::backend::BackendError &e) {
        std::fprintf(stderr, "bench_backend: %s\n", e.what());
        return false;
    }
    return true;
}

// The same path is written on each iteration, so the upload has to be allowed to replace an object
// that is already there.
bool push()
{
    platform::backend::UploadOptions options;
    options.upsert = true;
    return wait(g_client->upload(kBucket, g_path, g_bytes, options));
}

void BM_Push5MB(benchmark::State &state)
{
    for (auto _ : state) {
        if (!push())
            return state.SkipWithError("upload failed");
    }
    state.SetBytesProcessed(state.iterations() * kObjectBytes);
}

// Pushes once before the timed loop, so the object exists even when a filter runs this benchmark
// alone. Only the size is checked, which keeps a comparison of 5 MB out of the measured time.
void BM_Download5MB(benchmark::State &state)
{
    if (!push())
        return state.SkipWithError("upload failed");
    for (auto _ : state) {
        auto future = g_client->download(kBucket, g_path);
        // The order matters: result() is read only after wait has returned true, since on a failed
        // future it would throw.
        if (!wait(future) || future.result().size() != kObjectBytes)
            return state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * kObjectBytes);
}

// One iteration is a full round trip, and the byte-for-byte comparison with the pushed data is
// part of the time.
void BM_PushAndDownload5MB(benchmark::State &state)
{
    for (auto _ : state) {
        if (!push())
            return state.SkipWithError("upload failed");
        auto future = g_client->download(kBucket, g_path);
        if (!wait(future) || future.result() != g_bytes)
            return state.SkipWithError("download failed");
    }
    // Bytes travel both ways, so one iteration counts 2 x 5 MiB = 10 MiB.
    state.SetBytesProcessed(state.iterations() * 2 * kObjectBytes);
}

void BM_PlainFileCopy5MB(benchmark::State &state)
{
    const QString source = g_dir->filePath(QStringLiteral("source.bin"));
    const QString target = g_dir->filePath(QStringLiteral("copy.bin"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(g_bytes) != kObjectBytes)
        return state.SkipWithError("cannot write the source file");
    // Closing flushes what QFile still holds in its buffer; without it the copy could read a
    // shorter file.
    file.close();
    for (auto _ : state) {
        // QFile::copy refuses to overwrite an existing file, so the previous copy has to go first.
        // The removal is part of the measured time.
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(state.iterations() * kObjectBytes);
}

// --- fifty teachers, with and without slow clients

constexpr int kTeachers = 50;
// A multiple of 4 as well, since prepareTeachers fills the buffer as 32-bit words.
constexpr int kCopyBytes = 2 * 1024 * 1024;
// Must not exceed kTeachers, because slow client i borrows the id and session of teacher i. With
// 16, eight sockets stall in the headers and eight in the body.
constexpr int kSlowClients = 16;
// Shared by prepareTeachers, which signs the teachers up with it, and runRound, which signs them
// in again; both must use the same value.
const QString kPassword = QStringLiteral("motdepasse");

// One signed-up user with a client of its own, so that fifty sessions can be live at once. The id
// comes from the sign-up and is the first segment of the user's object paths.
struct Teacher
{
    QString email;
    QString id;
    std::unique_ptr<BackendClient> client;
};
// Filled once before the benchmarks run. runRound holds references to its elements across
// callbacks, so it must not grow or shrink during a round.
std::vector<Teacher> g_teachers;
QByteArray g_copy;

QString copyPathOf(const Teacher &t)
{
    return t.id + QStringLiteral("/zozidore_backup.enc");
}

// Calls fn on the UI thread once the future is done, with whether it succeeded.
template <typename T> void whenDone(QFuture<T> future, std::function<void(bool, QFuture<T>)> fn)
{
    // Created on the heap because it has to outlive this call; it deletes itself in the handler
    // below.
    auto *watcher = new QFutureWatcher<T>;
    // The handler takes its own copy of the future and passes it on by value, so fn can read the
    // result regardless of the watcher's lifetime.
    QObject::connect(watcher, &QFutureWatcher<T>::finished, watcher, [watcher, fn] {
        QFuture<T> f = watcher->future();
        bool ok = true;
        try {
            f.waitForFinished();
        } catch (const platform::backend::BackendError &e) {
            ok = false;
            // Each kind of failure once, so that errors can be told apart.
            static QSet<QString> seen;
            // The set is a static of a template instantiation, so there is one per result type:
            // the same message can appear once for a sign-in, once for a push and once for a pull.
            if (!seen.contains(e.message())) {
                seen.insert(e.message());
                std::fprintf(stderr, "bench_backend: %s\n", qPrintable(e.message()));
            }
        }
        // Deletion is deferred because this code runs inside the watcher's own signal; deleting it
        // here would destroy the sender and this handler while both are in use.
        watcher->deleteLater();
        fn(ok, f);
    });
    // Set after the connection, so that the finished signal of a future that is already done is
    // not missed.
    watcher->setFuture(future);
}

// Clients that never finish a request: half send their header block a byte at a time, half
// announce a 1 MiB upload and send ten bytes now and then. Each comes from its own loopback
// address and connects again when the server drops it.
class SlowClients
{
public:
    // Needs the server running and at least count teachers signed up. The timer and sockets work
    // on the calling thread, whose event loop also drives the teachers' callbacks.
    void start(int count)
    {
        const QUrl url(g_server->url());
        for (int i = 0; i < count; ++i)
            m_sockets.push_back(std::make_unique<QTcpSocket>());
        m_timer.setInterval(1000);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this, url] {
            for (size_t i = 0; i < m_sockets.size(); ++i)
                trickle(i, url);
        });
        // A first pass before the timer starts, so the connections are opened before the first
        // round rather than a second into it.
        for (size_t i = 0; i < m_sockets.size(); ++i)
            trickle(i, url);
        m_timer.start();
    }
    void stop()
    {
        m_timer.stop();
        // Destroying the sockets closes their connections, so the server no longer has to hold
        // them.
        m_sockets.clear();
    }

private:
    // Opens the connection and sends the start of the request only when the socket is unconnected;
    // on later ticks it just adds a few bytes to the request already under way. Even indexes stall
    // in the headers, odd ones in the body.
    void trickle(size_t i, const QUrl &url)
    {
        QTcpSocket &s = *m_sockets[i];
        const bool header = i % 2 == 0;
        if (s.state() == QAbstractSocket::UnconnectedState) {
            s.bind(QHostAddress(QStringLiteral("127.0.0.%1").arg(100 + int(i))));
            s.connectToHost(url.host(), quint16(url.port()));
            // Blocks this thread for up to a second. On failure nothing is written, and a later
            // tick tries again if the socket is unconnected.
            if (!s.waitForConnected(1000))
                return;
            const QByteArray start = "POST /storage/v1/object/teacher_backups/" + g_teachers[i].id.toUtf8() +
                                     "/slow.bin HTTP/1.1\r\nHost: " + url.authority().toUtf8() +
                                     "\r\napikey: " + g_server->publicKey().toUtf8();
            // The first form stops in the middle of a header value, with no blank line, so the
            // header block stays open. The second sends complete headers and promises 1,048,576
            // bytes; at ten bytes a second the body would take about 29 hours.
            if (header)
                s.write(start + "\r\nX-Slow: ");
            else
                s.write(start + "\r\nAuthorization: Bearer " +
                        g_teachers[i].client->currentSession()->accessToken.toUtf8() +
                        "\r\nContent-Type: application/octet-stream\r\nContent-Length: 1048576\r\n\r\n");
        }
        // Drops whatever the server answered, so that replies do not pile up in the socket's
        // buffer.
        s.readAll();
        s.write(header ? QByteArray("a") : QByteArray("0123456789"));
    }

    std::vector<std::unique_ptr<QTcpSocket>> m_sockets;
    QTimer m_timer;
};

// The outcome of one round, or of several merged together. A foreign object reached is counted
// apart from the errors, since there a successful download is the bad outcome.
struct Round
{
    std::map<QString, std::vector<double>> millisByRoute;
    int errors = 0;
    int foreignReached = 0;
};

// One round: every teacher signs in, pushes a copy, pulls it back and compares, then tries to
// pull the copy of the next teacher, which must fail.
Round runRound()
{
    // The callbacks run on this thread from the loop below, so they share the round and the
    // pending count without a lock.
    Round round;
    int pending = kTeachers;
    QEventLoop loop;
    for (int i = 0; i < kTeachers; ++i) {
        Teacher &t = g_teachers[size_t(i)];
        // Wraps around, so the last teacher (49) tries the copy of teacher 0.
        const Teacher &next = g_teachers[size_t((i + 1) % kTeachers)];
        auto timer = std::make_shared<QElapsedTimer>();
        // Records the time since the previous lap and restarts the clock, so each route gets its
        // own duration rather than a running total. The timer is shared because the callbacks run
        // after this pass of the for loop has ended.
        const auto lap = [&round, timer](const QString &route) {
            round.millisByRoute[route].push_back(double(timer->nsecsElapsed()) / 1e6);
            timer->start();
        };
        // Each path through the chain below ends in one call of this, whether it succeeds or stops
        // early; a path without it would hold the loop until the time limit.
        const auto finish = [&pending, &loop] {
            if (--pending == 0)
                loop.quit();
        };
        timer->start();
        // Each step starts the next from its own callback, so a teacher's requests run in sequence
        // while the fifty chains overlap. lap and finish are captured by value because they are
        // locals of this pass.
        whenDone<platform::backend::AuthResponse>(
            t.client->signInWithPassword(t.email, kPassword), [&, lap, finish](bool signedIn, auto) {
                // The lap is taken before the outcome is checked, so failed requests are part of
                // the percentiles too.
                lap(QStringLiteral("sign-in"));
                if (!signedIn) {
                    ++round.errors;
                    return finish();
                }
                platform::backend::UploadOptions options;
                options.upsert = true;
                whenDone<void>(t.client->upload(kBucket, copyPathOf(t), g_copy, options),
                               [&, lap, finish](bool pushed, auto) {
                                   lap(QStringLiteral("push 2 MB"));
                                   if (!pushed) {
                                       ++round.errors;
                                       return finish();
                                   }
                                   whenDone<QByteArray>(t.client->download(kBucket, copyPathOf(t)),
                                                        [&, lap, finish](bool pulled, auto f) {
                                                            lap(QStringLiteral("pull 2 MB"));
                                                            // The failure test comes first because result()
                                                            // would rethrow the stored exception.
                                                            if (!pulled || f.result() != g_copy) {
                                                                ++round.errors;
                                                                return finish();
                                                            }
                                                            whenDone<QByteArray>(
                                                                t.client->download(kBucket, copyPathOf(next)),
                                                                [&, finish](bool reached, auto) {
                                                                    // A refusal is the expected outcome here and adds
                                                                    // nothing to the errors. No lap is taken, so this
                                                                    // request does not appear in the timings.
                                                                    if (reached)
                                                                        ++round.foreignReached;
                                                                    finish();
                                                                });
                                                        });
                               });
            });
    }
    // Limits a round to 300 s. The loop is the context object, so the shot is dropped once the
    // loop is gone.
    QTimer::singleShot(300000, &loop, &QEventLoop::quit);
    if (pending > 0)
        loop.exec();
    // Teachers still unfinished at the time limit count as one error each; after a normal end this
    // adds 0.
    round.errors += pending;
    return round;
}

// Nearest rank on a sorted copy. With 150 samples, p = 0.95 gives 0.95 x 149 + 0.5 = 142.05, so
// index 142; p = 1.0 gives the largest value. An empty list returns 0, before size() - 1 could
// wrap around.
double percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const size_t rank = std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5));
    return values[rank];
}

// Arg: 0 without slow clients, 1 with them.
void BM_FiftyTeachers(benchmark::State &state)
{
    SlowClients slow;
    if (state.range(0) != 0)
        slow.start(kSlowClients);
    // Samples of all rounds are pooled before the percentiles are taken: three rounds of fifty
    // sign-ins give one p99 over 150 values, not an average of three.
    Round all;
    for (auto _ : state) {
        Round r = runRound();
        for (auto &[route, values] : r.millisByRoute)
            all.millisByRoute[route].insert(all.millisByRoute[route].end(), values.begin(), values.end());
        all.errors += r.errors;
        all.foreignReached += r.foreignReached;
    }
    slow.stop();
    for (const auto &[route, values] : all.millisByRoute) {
        const std::string name = route.toStdString();
        state.counters[name + " p50 ms"] = percentile(values, 0.50);
        state.counters[name + " p95 ms"] = percentile(values, 0.95);
        state.counters[name + " p99 ms"] = percentile(values, 0.99);
    }
    state.counters["errors"] = all.errors;
    state.counters["foreign objects reached"] = all.foreignReached;
}

// Fifty new teachers sign up at the same moment, each with its own client.
void BM_SignUpBurst50(benchmark::State &state)
{
    // Static, so that the addresses stay new across iterations and across repeated runs of the
    // benchmark; a repeated address would not be a new sign-up.
    static int round = 0;
    std::vector<double> millis;
    int failed = 0;
    for (auto _ : state) {
        ++round;
        std::vector<std::unique_ptr<BackendClient>> clients;
        int pending = kTeachers;
        QEventLoop loop;
        for (int i = 0; i < kTeachers; ++i) {
            clients.push_back(g_server->newClient(QStringLiteral("sb-burst-%1-%2").arg(round).arg(i)));
            auto timer = std::make_shared<QElapsedTimer>();
            timer->start();
            whenDone<platform::backend::AuthResponse>(
                clients.back()->signUp(QStringLiteral("rafale%1-%2@ecole.ma").arg(round).arg(i), kPassword),
                [&, timer](bool ok, auto) {
                    // Failed sign-ups are timed as well, so one that ends in an error after 15 s
                    // still counts as past the bound.
                    millis.push_back(double(timer->nsecsElapsed()) / 1e6);
                    failed += ok ? 0 : 1;
                    if (--pending == 0)
                        loop.quit();
                });
        }
        QTimer::singleShot(120000, &loop, &QEventLoop::quit);
        if (pending > 0)
            loop.exec();
        // Sign-ups without an answer after 120 s count as failed but leave no time in millis, so
        // the percentiles do not include them.
        failed += pending;
    }
    state.counters["p50 ms"] = percentile(millis, 0.50);
    state.counters["p95 ms"] = percentile(millis, 0.95);
    state.counters["slowest ms"] = percentile(millis, 1.0);
    state.counters["past 15 s"] =
        double(std::count_if(millis.begin(), millis.end(), [](double ms) { return ms > 15000; }));
    state.counters["failed"] = failed;
}

// Signs the teachers up one after the other, outside any timed loop, and stops at the first
// failure. Each client keeps its session, which the slow clients use.
bool prepareTeachers()
{
    g_copy.resize(kCopyBytes);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(g_copy.data()), kCopyBytes / 4);
    for (int i = 0; i < kTeachers; ++i) {
        Teacher t;
        t.email = QStringLiteral("prof%1@ecole.ma").arg(i);
        t.client = g_server->newClient(QStringLiteral("sb-teacher-%1").arg(i));
        if (!wait(t.client->signUp(t.email, kPassword)))
            return false;
        t.id = t.client->currentUser()->id;
        g_teachers.push_back(std::move(t));
    }
    return true;
}

// Real time is used throughout because the calling thread mostly waits for work done elsewhere,
// which its own CPU time would leave out.
BENCHMARK(BM_Push5MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download5MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PushAndDownload5MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainFileCopy5MB)->Unit(benchmark::kMillisecond)->UseRealTime();
// The iteration count is fixed at three, so each variant yields the same number of samples however
// long a round takes.
BENCHMARK(BM_FiftyTeachers)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SignUpBurst50)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    // The heap as the program sets it at its start.
    zoz::platform::keepFreedHeapMemory();
    QCoreApplication app(argc, argv);
    platform::SecureStore::setMemoryOnly(true);
    g_dir = std::make_unique<QTemporaryDir>();
    // The server's default hashing: one hash per core of the machine.
    g_server = std::make_unique<testkit::LocalServer>();
    if (!g_server->start()) {
        std::fprintf(stderr, "bench_backend: the local server did not start\n");
        return 1;
    }
    g_client = g_server->newClient(QStringLiteral("sb-bench"));
    if (!wait(g_client->signUp(QStringLiteral("bench@ecole.ma"), QStringLiteral("motdepasse"))))
        return 1;
    // The path starts with the user's id, so it can only be built once the sign-up above has
    // succeeded.
    g_path = g_client->currentUser()->id + QStringLiteral("/zozidore_backup.enc");
    g_bytes.resize(kObjectBytes);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(g_bytes.data()), kObjectBytes / 4);

    // Done before the benchmarks are run, so the sign-ups stay out of their times, and done
    // whichever benchmarks are selected.
    if (!prepareTeachers()) {
        std::fprintf(stderr, "bench_backend: the teachers could not sign up\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Clients go before the server they talk to, and both while the application object still
    // exists.
    g_teachers.clear();
    g_client.reset();
    g_server.reset();
    return 0;
}

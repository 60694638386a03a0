// Push and download of a 5 MB object through BackendClient and zozidore-backend on loopback,
// against a plain file copy of the same bytes, in one run.

#include "backend/LocalServer.h"

#include "platform/SecureStore.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/BackendError.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFutureWatcher>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>

using namespace zoz;
using platform::backend::BackendClient;

namespace {

constexpr int kObjectBytes = 5 * 1024 * 1024;
const QString kBucket = QStringLiteral("teacher_backups");

std::unique_ptr<testkit::LocalServer> g_server;
std::unique_ptr<BackendClient> g_client;
std::unique_ptr<QTemporaryDir> g_dir;
QByteArray g_bytes;
QString g_path;

template <typename T> bool wait(QFuture<T> future)
{
    // Sleeps in the event loop until the future is done, so the wait takes no CPU from the transfer.
    QEventLoop loop;
    QFutureWatcher<T> watcher;
    QObject::connect(&watcher, &QFutureWatcher<T>::finished, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished())
        loop.exec();
    try {
        future.waitForFinished();
    } catch (const platform::backend::BackendError &e) {
        std::fprintf(stderr, "bench_backend: %s\n", e.what());
        return false;
    }
    return true;
}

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

void BM_Download5MB(benchmark::State &state)
{
    if (!push())
        return state.SkipWithError("upload failed");
    for (auto _ : state) {
        auto future = g_client->download(kBucket, g_path);
        if (!wait(future) || future.result().size() != kObjectBytes)
            return state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * kObjectBytes);
}

void BM_PushAndDownload5MB(benchmark::State &state)
{
    for (auto _ : state) {
        if (!push())
            return state.SkipWithError("upload failed");
        auto future = g_client->download(kBucket, g_path);
        if (!wait(future) || future.result() != g_bytes)
            return state.SkipWithError("download failed");
    }
    state.SetBytesProcessed(state.iterations() * 2 * kObjectBytes);
}

void BM_PlainFileCopy5MB(benchmark::State &state)
{
    const QString source = g_dir->filePath(QStringLiteral("source.bin"));
    const QString target = g_dir->filePath(QStringLiteral("copy.bin"));
    QFile file(source);
    if (!file.open(QIODevice::WriteOnly) || file.write(g_bytes) != kObjectBytes)
        return state.SkipWithError("cannot write the source file");
    file.close();
    for (auto _ : state) {
        QFile::remove(target);
        if (!QFile::copy(source, target))
            return state.SkipWithError("copy failed");
    }
    state.SetBytesProcessed(state.iterations() * kObjectBytes);
}

BENCHMARK(BM_Push5MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Download5MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PushAndDownload5MB)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlainFileCopy5MB)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    platform::SecureStore::setMemoryOnly(true);
    g_dir = std::make_unique<QTemporaryDir>();
    g_server = std::make_unique<testkit::LocalServer>();
    if (!g_server->start()) {
        std::fprintf(stderr, "bench_backend: the local server did not start\n");
        return 1;
    }
    g_client = g_server->newClient(QStringLiteral("sb-bench"));
    if (!wait(g_client->signUp(QStringLiteral("bench@ecole.ma"), QStringLiteral("motdepasse"))))
        return 1;
    g_path = g_client->currentUser()->id + QStringLiteral("/tolvan_backup.enc");
    g_bytes.resize(kObjectBytes);
    QRandomGenerator::global()->fillRange(reinterpret_cast<quint32 *>(g_bytes.data()), kObjectBytes / 4);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_client.reset();
    g_server.reset();
    return 0;
}

// zozidore-backend: the program's own backend server, speaking the hosted backend's HTTP API.
//   zozidore-backend --port PORT --data DIR --public-key KEY [--host 127.0.0.1] [--token-lifetime SECONDS]
//                    [--workers N] [--max-connections N] [--max-connections-per-address N]
//                    [--header-timeout SECONDS] [--body-timeout SECONDS] [--idle-timeout SECONDS]
//                    [--hashing-threads N] [--hashing-queue N] [--hashing-wait SECONDS] [--storage-quota-mb
//                    MB]
//                    [--orders-per-hour N]
// With --port 0 it takes any free port. Once it listens it prints one line,
// "zozidore-backend: listening on http://HOST:PORT", and nothing about its secrets, ever.

#include "BackendServer.h"

#include <QString>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <exception>
#include <iterator>
#include <thread>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

std::atomic<bool> g_stopRequested{false};

extern "C" void onSignal(int)
{
    g_stopRequested = true;
}

int usage(const char *problem)
{
    std::fprintf(
        stderr,
        "zozidore-backend: %s\n"
        "usage: zozidore-backend --port PORT --data DIR --public-key KEY [--host ADDRESS] "
        "[--token-lifetime SECONDS] [--workers N] [--max-connections N] "
        "[--max-connections-per-address N] [--header-timeout SECONDS] [--body-timeout SECONDS] "
        "[--idle-timeout SECONDS] [--hashing-threads N] [--hashing-queue N] [--hashing-wait SECONDS] "
        "[--storage-quota-mb MB] "
        "[--orders-per-hour N]\n",
        problem);
    return 2;
}

} // namespace

int main(int argc, char *argv[])
{
#ifdef Q_OS_UNIX
    // Every file the server creates (database, journals, secret) is readable by its owner only.
    ::umask(S_IRWXG | S_IRWXO);
#endif
    zoz::server::ServerConfig config;
    zoz::server::ConnectionLimits &limits = config.connections;
    // Whole numbers up to a bound that keeps every product of them in range.
    struct Count
    {
        const char *option;
        int *value;
        int least;
    };
    const Count counts[] = {
        {"--workers", &limits.workers, 1},
        {"--max-connections", &limits.maxConnections, 1},
        {"--max-connections-per-address", &limits.maxConnectionsPerAddress, 1},
        {"--header-timeout", &limits.headerSeconds, 1},
        {"--body-timeout", &limits.bodySeconds, 1},
        {"--idle-timeout", &limits.idleSeconds, 1},
        {"--hashing-threads", &config.hashingParallel, 1},
        {"--hashing-queue", &config.hashingWaiting, 0},
        {"--hashing-wait", &config.hashingWaitSeconds, 1},
        {"--orders-per-hour", &config.ordersPerHour, 1},
    };
    constexpr int kMaxCount = 100000;
    bool havePort = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = QString::fromLocal8Bit(argv[i]);
        if (i + 1 >= argc)
            return usage("every option takes a value");
        const QString value = QString::fromLocal8Bit(argv[++i]);
        bool ok = true;
        if (arg == QLatin1String("--port")) {
            config.port = value.toInt(&ok);
            ok = ok && config.port >= 0 && config.port <= 65535;
            havePort = ok;
        } else if (arg == QLatin1String("--data")) {
            config.dataDir = value;
        } else if (arg == QLatin1String("--public-key")) {
            config.publicKey = value;
        } else if (arg == QLatin1String("--host")) {
            config.host = value;
        } else if (arg == QLatin1String("--token-lifetime")) {
            config.accessTokenSeconds = value.toInt(&ok);
            ok = ok && config.accessTokenSeconds >= 1;
        } else if (arg == QLatin1String("--storage-quota-mb")) {
            const qint64 mb = value.toLongLong(&ok);
            ok = ok && mb >= 1 && mb <= 1024 * 1024;
            config.storageQuotaBytes = mb * 1024 * 1024;
        } else {
            const auto count = std::find_if(std::begin(counts), std::end(counts), [&arg](const Count &c) {
                return arg == QLatin1String(c.option);
            });
            if (count == std::end(counts))
                return usage("unknown option");
            *count->value = value.toInt(&ok);
            ok = ok && *count->value >= count->least && *count->value <= kMaxCount;
        }
        if (!ok)
            return usage("invalid option value");
    }
    if (!havePort || config.dataDir.isEmpty() || config.publicKey.trimmed().isEmpty())
        return usage("--port, --data and --public-key are required");

    try {
        zoz::server::BackendServer server(config);
        const int port = server.bind();
        if (port < 0) {
            std::fprintf(stderr, "zozidore-backend: cannot listen on %s:%d\n", qPrintable(config.host),
                         config.port);
            return 1;
        }
        std::signal(SIGINT, onSignal);
        std::signal(SIGTERM, onSignal);
        // A signal handler may only set a flag; this thread turns it into a clean stop.
        std::thread watcher([&server] {
            while (!g_stopRequested)
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            server.stop();
        });
        std::printf("zozidore-backend: listening on http://%s:%d\n", qPrintable(config.host), port);
        std::fflush(stdout);
        const bool served = server.listen();
        const bool stopped = g_stopRequested.exchange(true);
        watcher.join();
        return served || stopped ? 0 : 1;
    } catch (const std::exception &e) {
        std::fprintf(stderr, "zozidore-backend: %s\n", e.what());
        return 1;
    }
}

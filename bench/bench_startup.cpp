// From process start to the first painted frame of the main window: the real program on a
// temporary profile, offline, beside an empty QMainWindow program, started in turn in the same
// run so that their ratio holds while the machine's speed drifts. The program's first screen (the
// product tour on this profile) paints later; its time is a counter of its own.
#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

namespace {

QProcessEnvironment probeEnvironment(const QString &profile)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Every folder of the program under the temporary profile; no backend, no keychain.
    for (const char *name : {"HOME", "APPDATA"})
        env.insert(QString::fromLatin1(name), profile);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), profile + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), profile + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), profile + QStringLiteral("/.cache"));
    for (const char *name :
         {"ZOZIDORE_BACKEND_URL", "ZOZIDORE_BACKEND_KEY", "DBUS_SESSION_BUS_ADDRESS", "ZOZIDORE_TEST_RUN"})
        env.remove(QString::fromLatin1(name));
    if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("ZOZIDORE_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
    return env;
}

struct Painted
{
    double frame = 0;  // the window's first frame
    double screen = 0; // the first frame that shows its first screen
};

// Seconds from the start of the process to its "first-paint" and "screen-paint" lines; the
// process then leaves on its own (its exit is not counted).
Painted secondsToFirstPaint(const QString &program, const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.setProgram(program);
    process.setStandardErrorFile(QProcess::nullDevice());
    const auto start = std::chrono::steady_clock::now();
    const auto since = [start] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    };
    process.start();
    Painted painted;
    QByteArray out;
    while (painted.screen == 0) {
        if (!process.waitForReadyRead(30000))
            throw std::runtime_error("no first paint from " + program.toStdString());
        out += process.readAllStandardOutput();
        if (painted.frame == 0 && out.contains("first-paint\n"))
            painted.frame = since();
        if (out.contains("screen-paint\n"))
            painted.screen = since();
    }
    if (!process.waitForFinished(30000))
        process.kill();
    return painted;
}

void BM_StartToFirstPaint(benchmark::State &state)
{
    QTemporaryDir profile;
    const QProcessEnvironment env = probeEnvironment(profile.path());
    const QString program = QStringLiteral(ZOZ_PROGRAM_PATH);
    const QString empty = QStringLiteral(ZOZ_EMPTY_WINDOW_PATH);
    // The first start creates the database and warms the file cache; it is not counted.
    secondsToFirstPaint(program, env);
    secondsToFirstPaint(empty, env);
    double frames = 0;
    double screens = 0;
    double emptyFrames = 0;
    for (auto _ : state) {
        const Painted e = secondsToFirstPaint(empty, env);
        const Painted p = secondsToFirstPaint(program, env);
        emptyFrames += e.frame;
        frames += p.frame;
        screens += p.screen;
        state.SetIterationTime(p.frame);
    }
    using benchmark::Counter;
    state.counters["empty_window_ms"] = Counter(emptyFrames * 1000, Counter::kAvgIterations);
    state.counters["program_frame_ms"] = Counter(frames * 1000, Counter::kAvgIterations);
    state.counters["program_screen_ms"] = Counter(screens * 1000, Counter::kAvgIterations);
    state.counters["ratio"] = emptyFrames > 0 ? frames / emptyFrames : 0;
    state.counters["screen_ratio"] = emptyFrames > 0 ? screens / emptyFrames : 0;
}
BENCHMARK(BM_StartToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

// From process start to the first painted frame of the main window, and to the first frame that
// shows the first screen whole: the real program on a temporary profile, with the program's own
// server on the loopback, beside an empty QMainWindow program, started in turn in the same run so
// that their ratio holds while the machine's speed drifts. The profile is a teacher's who has used the
// program for a year (tour seen, onboarding done, a profile, 8 classes of 38 with timetables, three cycles
// each with their roll calls, a measurement per student): the first screen is the dashboard with its data,
// not its spinner. Both programs draw on an X server of the bench's own (Xvfb) when Xvfb is installed,
// offscreen otherwise.
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "platform/KnownFolders.h"
#include "platform/Preferences.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <stdexcept>

using namespace zoz;

namespace {

constexpr int kClasses = 8;
constexpr int kStudents = 38;
constexpr int kSessions = 8;
const QString kFirstScreen = QStringLiteral("Tableau de bord");

QProcessEnvironment probeEnvironment(const QString &profile, const QString &display, const QString &backend)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Every folder of the program under the temporary profile; the bench's backend; no session
    // bus, hence no keychain (the onboarding flag is read from the preferences).
    for (const char *name : {"HOME", "APPDATA"})
        env.insert(QString::fromLatin1(name), profile);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), profile + QStringLiteral("/.config"));
    env.insert(QStringLiteral("XDG_DATA_HOME"), profile + QStringLiteral("/.local/share"));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), profile + QStringLiteral("/.cache"));
    for (const char *name :
         {"ZOZIDORE_TEST_RUN", "WAYLAND_DISPLAY", "QT_QPA_PLATFORMTHEME", "AT_SPI_BUS_ADDRESS"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
               QStringLiteral("unix:path=") + profile + QStringLiteral("/no-bus"));
    env.insert(QStringLiteral("ZOZIDORE_BACKEND_URL"), backend);
    env.insert(QStringLiteral("ZOZIDORE_BACKEND_KEY"), QStringLiteral("bench-public-key"));
    if (display.isEmpty()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), display);
    }
    env.insert(QStringLiteral("ZOZIDORE_EXIT_AT_FIRST_PAINT"), QStringLiteral("1"));
    return env;
}

// An X server of the bench's own, on a display it chooses; none when Xvfb is not installed. It is
// not reset when a program leaves, as a desktop's server is not: with a reset, each start would
// wait in its connection for the server to rebuild its keymaps after the previous program's exit,
// and that wait would hide the program's own start.
class XServer
{
public:
    XServer()
    {
        const QString program = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
        if (program.isEmpty())
            return;
        m_process.start(program,
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                         QStringLiteral("0"), QStringLiteral("1366x800x24"), QStringLiteral("-noreset"),
                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray out;
        while (!out.contains('\n') && m_process.waitForReadyRead(10000))
            out += m_process.readAllStandardOutput();
        if (out.trimmed().isEmpty())
            throw std::runtime_error("Xvfb gave no display");
        m_display = u':' + QString::fromLatin1(out.trimmed());
    }
    ~XServer()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

    QString display() const { return m_display; }

private:
    QProcess m_process;
    QString m_display;
};

// The program's own server on a free loopback port, for the account's configuration.
class Backend
{
public:
    explicit Backend(const QString &data)
    {
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.start(QStringLiteral(ZOZ_BACKEND_PATH),
                        {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), data,
                         QStringLiteral("--public-key"), QStringLiteral("bench-public-key")});
        const QByteArray mark("listening on ");
        QByteArray out;
        while (!out.contains(mark) || !out.mid(out.indexOf(mark)).contains('\n')) {
            if (!m_process.waitForReadyRead(20000))
                throw std::runtime_error("the backend did not start");
            out += m_process.readAll();
        }
        const QByteArray rest = out.mid(out.indexOf(mark) + mark.size());
        m_url = QString::fromLatin1(rest.left(rest.indexOf('\n')).split(' ').first().trimmed());
    }
    ~Backend()
    {
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
    }

    QString url() const { return m_url; }

private:
    QProcess m_process;
    QString m_url;
};

// The year of the profile, written by the program's own data layer under the folders the program
// finds from probeEnvironment.
void seedProfile(const QString &profile)
{
    using platform::KnownFolders;
    for (const char *name : {"HOME", "APPDATA"})
        qputenv(name, profile.toUtf8());
    KnownFolders::setTestRunOverride(0);
    KnownFolders::setOverride(KnownFolders::Folder::ApplicationSupport,
                              profile + QStringLiteral("/.local/share/ZozidORE"));
    data::RepositoryHub::instance().init().waitForFinished();
    platform::Preferences::setBool(QStringLiteral("zozidore_has_seen_product_tour_v1"), true);
    platform::Preferences::setBool(QStringLiteral("has_completed_onboarding"), true);

    const qint64 year = data::RepositoryHub::instance().getActiveSchoolYearId().result();
    auto db = data::DatabaseHelper::instance().database();
    db->transaction([&](data::Database &tx) {
        tx.insert(QStringLiteral("professor_profile"),
                  {{QStringLiteral("first_name"), QStringLiteral("Karim")},
                   {QStringLiteral("last_name"), QStringLiteral("Alaoui")},
                   {QStringLiteral("establishment"), QStringLiteral("Lycée Ibn Sina")}});
        const char *levels[] = {"TC", "TC", "TC", "1BAC", "1BAC", "1BAC", "2BAC", "2BAC"};
        const char *days[] = {"Lundi", "Mardi", "Mercredi", "Jeudi", "Vendredi", "Samedi", "Dimanche"};
        const char *states[] = {"P", "P", "P", "A", "P", "R", "P", "ST", "P", "M"};
        for (int c = 0; c < kClasses; ++c) {
            const QString level = QString::fromLatin1(levels[c]);
            const qint64 cls =
                tx.insert(QStringLiteral("classroom"),
                          {{QStringLiteral("name"), QString(level + QStringLiteral("-%1").arg(c + 1))},
                           {QStringLiteral("level"), level},
                           {QStringLiteral("class_number"), c + 1},
                           {QStringLiteral("school_year_id"), year}});
            // Three lessons a week: every day has classes.
            for (int d : {c % 7, (c + 3) % 7, (c + 5) % 7})
                tx.insert(
                    QStringLiteral("class_schedule"),
                    {{QStringLiteral("classroom_id"), cls},
                     {QStringLiteral("school_year_id"), year},
                     {QStringLiteral("day_of_week"), QString::fromLatin1(days[d])},
                     {QStringLiteral("start_time"), QStringLiteral("%1:00").arg(8 + c, 2, 10, QChar(u'0'))},
                     {QStringLiteral("end_time"), QStringLiteral("%1:00").arg(10 + c, 2, 10, QChar(u'0'))}});
            QList<qint64> students;
            for (int s = 1; s <= kStudents; ++s) {
                const qint64 student = tx.insert(
                    QStringLiteral("student"),
                    {{QStringLiteral("classroom_id"), cls},
                     {QStringLiteral("name"), QStringLiteral("Élève %1-%2 Benali").arg(c + 1).arg(s)},
                     {QStringLiteral("numero"), QString::number(s)},
                     {QStringLiteral("massar_code"),
                      QStringLiteral("J1%1%2").arg(c, 2, 10, QChar(u'0')).arg(s, 6, 10, QChar(u'0'))},
                     {QStringLiteral("gender"), s % 2 ? QStringLiteral("M") : QStringLiteral("F")}});
                tx.insert(QStringLiteral("student_anthropometry"),
                          {{QStringLiteral("student_id"), student},
                           {QStringLiteral("height_cm"), 150 + s},
                           {QStringLiteral("weight_kg"), 45 + s % 20},
                           {QStringLiteral("measured_date"), QStringLiteral("2026-10-01")}});
                students << student;
            }
            const std::pair<int, const char *> cycles[] = {
                {1, "Handball"}, {1, "Athlétisme"}, {2, "Basketball"}};
            for (int n = 0; n < 3; ++n) {
                const auto &[semester, sport] = cycles[n];
                const qint64 cycle =
                    tx.insert(QStringLiteral("cycle"),
                              {{QStringLiteral("school_year_id"), year},
                               {QStringLiteral("classroom_id"), cls},
                               {QStringLiteral("cycle_number"), n + 1},
                               {QStringLiteral("semester"), semester},
                               {QStringLiteral("sport_name"), QString::fromUtf8(sport)},
                               {QStringLiteral("sport_type"),
                                n == 1 ? QStringLiteral("athletics") : QStringLiteral("collective")}});
                for (int k = 1; k <= kSessions; ++k) {
                    const qint64 session =
                        tx.insert(QStringLiteral("session"),
                                  {{QStringLiteral("cycle_id"), cycle},
                                   {QStringLiteral("session_number"), k},
                                   {QStringLiteral("date"),
                                    QStringLiteral("2026-%1-%2").arg(9 + n).arg(k * 3, 2, 10, QChar(u'0'))}});
                    for (int s = 0; s < students.size(); ++s)
                        tx.insert(
                            QStringLiteral("attendance"),
                            {{QStringLiteral("session_id"), session},
                             {QStringLiteral("student_id"), students.at(s)},
                             {QStringLiteral("state_code"), QString::fromLatin1(states[(s + k + c) % 10])}});
                }
            }
        }
    });
    db->execute(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    data::DatabaseHelper::instance().close();
}

struct Painted
{
    double frame = 0;  // the window's first frame
    double screen = 0; // the first frame that shows its first screen whole
    QString screenName;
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
        if (const qsizetype at = out.indexOf("screen-paint"); at >= 0 && out.indexOf('\n', at) > at) {
            painted.screen = since();
            const QByteArray line = out.mid(at, out.indexOf('\n', at) - at);
            painted.screenName = QString::fromUtf8(line.mid(qsizetype(sizeof("screen-paint")))).trimmed();
        }
    }
    if (!process.waitForFinished(30000))
        process.kill();
    return painted;
}

void BM_StartToFirstPaint(benchmark::State &state)
{
    XServer server;
    QTemporaryDir profile;
    QTemporaryDir serverData;
    const Backend backend(serverData.path());
    seedProfile(profile.path());
    const QProcessEnvironment env = probeEnvironment(profile.path(), server.display(), backend.url());
    const QString program = QStringLiteral(ZOZ_PROGRAM_PATH);
    const QString empty = QStringLiteral(ZOZ_EMPTY_WINDOW_PATH);
    // The first start warms the file cache; it is not counted.
    const Painted first = secondsToFirstPaint(program, env);
    if (first.screenName != kFirstScreen) {
        state.SkipWithError(
            ("the first screen is not the dashboard: " + first.screenName.toStdString()).c_str());
        return;
    }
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
    state.SetLabel(server.display().isEmpty() ? "offscreen" : "Xvfb");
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

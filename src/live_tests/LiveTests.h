#pragma once

#include <QFuture>
#include <QString>

#include <functional>

class QWidget;

namespace zoz::app {
class LocalMutationPort;
}

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::platform {
class AudioPlayer;
class FileDialogs;
class Launcher;
} // namespace zoz::platform

namespace zoz::livetests {

class Feedback;
class ShuttleBeepHelper;

// What the live tests work with; the program's own when null or empty.
struct LiveTestsServices
{
    app::LocalMutationPort *mutations = nullptr;
    data::RepositoryHub *hub = nullptr;
    platform::FileDialogs *files = nullptr;
    platform::Launcher *launcher = nullptr; // opens and shares the exported files
    // Monotonic milliseconds: the shuttle run's staleness of the recording, the sprint stopwatch.
    std::function<qint64()> clock = {};
    platform::AudioPlayer *audio = nullptr;
    ShuttleBeepHelper *beeps = nullptr;
    Feedback *feedback = nullptr;
    // The folder of the recordings; beside the executable, in "assets/audio", when empty.
    QString audioFolder = {};
    // Tests drive the clocks and the banner themselves: no timer is started.
    bool manualTimers = false;
};

// The live screens of a class, over context's window. Each completes with true when the teacher
// left through "Quitter" of an end-of-wave dialog (the caller then reloads), else false.
QFuture<bool> openShuttleRun(QWidget *context, qint64 classroomId, const LiveTestsServices &services = {});
QFuture<bool> openSprintWave(QWidget *context, qint64 classroomId, const QString &distance,
                             const LiveTestsServices &services = {});
// The groups-and-bibs page of a class over context's window; completes (false) when it closes.
QFuture<bool> openGroupsAndBibs(QWidget *context, qint64 classroomId, const LiveTestsServices &services = {});

} // namespace zoz::livetests

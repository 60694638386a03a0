#pragma once

#include "domain/endurance/WaveClock.h"
#include "domain/school/StudentRecord.h"

#include <QList>
#include <QString>

class QWidget;

namespace zoz::app {
class LocalMutationPort;
}

namespace zoz::data {
class RepositoryHub;
}

namespace zoz::platform {
class FileDialogs;
}

namespace zoz::endurance {

// A live wave of one class, as the summative and diagnostic screens open it.
struct WaveTimingRequest
{
    qint64 cycleId = 0;
    qint64 classroomId = 0;
    QString schoolLevel;                        // the class level: the configuration's and the points' level
    QString evalType = QStringLiteral("bilan"); // or "diagnostic"
    QList<data::StudentRecord> students;        // the opening screen's; the class's when empty
};

// What the screen works with; the program's own when null or empty.
struct WaveTimingServices
{
    app::LocalMutationPort *mutations = nullptr;
    data::RepositoryHub *hub = nullptr;
    platform::FileDialogs *files = nullptr;
    WaveClock::Source clock = {};
};

// Opens the live wave over parent and waits for it: true once the wave was saved from its end
// dialog (the caller then reloads), false when the teacher left it.
bool openWaveTiming(QWidget *parent, const WaveTimingRequest &request,
                    const WaveTimingServices &services = {});

} // namespace zoz::endurance

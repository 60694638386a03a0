#pragma once

#include "domain/school/StudentRecord.h"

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

// One runner's lap timing, as the summative and diagnostic screens ask for it.
struct LapTimingRequest
{
    qint64 cycleId = 0;
    qint64 classroomId = 0;
    QString schoolLevel; // the student's class level: the configuration's and the points' level
    data::StudentRecord student;
    QString evalType = QStringLiteral("bilan"); // or "diagnostic"
};

// What the sheet works with; the program's own when null.
struct LapTimingServices
{
    app::LocalMutationPort *mutations = nullptr;
    data::RepositoryHub *hub = nullptr;
    platform::FileDialogs *files = nullptr;
};

// Opens the lap timing sheet over parent and waits for it: true only when the run was saved
// (the caller then reloads its runs), false when it was closed without saving.
bool openLapTiming(QWidget *parent, const LapTimingRequest &request, const LapTimingServices &services = {});

// The endurance guide over parent, on its profiles tab (0) or its method tab (1); another tab
// is brought within range. Waits until it is closed.
void showEnduranceGuide(QWidget *parent, int initialTab = 0);

} // namespace zoz::endurance

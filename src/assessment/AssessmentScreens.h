#pragma once

#include "domain/diagnostic/TemporaryGroup.h"

#include <QColor>
#include <QList>

#include <functional>

class QWidget;

namespace zoz::app {
class LocalMutationPort;
class ScreenRegistry;
class TourTarget;
} // namespace zoz::app

namespace zoz::assessment {

class AssessmentNotifier;

// What the group formation is given: the class, the students who can take part and the groups
// already formed, without their unavailable members.
struct GroupFormationRequest
{
    qint64 classroomId = 0;
    QList<data::StudentRecord> students;
    QList<diagnostic::TemporaryGroup> groups;
    QColor accent;
};

// What the summative screen uses of the subsystems above it, handed in by the executable. An
// empty hook leaves its control disabled.
struct AssessmentServices
{
    app::LocalMutationPort *mutations = nullptr;
    // Forms groups with the teacher; done runs with the confirmed groups only.
    std::function<void(QWidget *context, const GroupFormationRequest &request,
                       std::function<void(const QList<diagnostic::TemporaryGroup> &)> done)>
        formGroups = {};
    // The export options, from a subsystem built above, over what the screen holds (saved or
    // not); the control stays hidden while the hook is empty.
    std::function<void(QWidget *context, AssessmentNotifier &notifier)> showExportOptions = {};
    // Walks the one-time showcase over the given targets, in order; false when it could not.
    std::function<bool(const QList<app::TourTarget *> &targets)> showcase = {};
};

// "/classes/:id/assessment" (query "cycleId"). Also empties the stored groups' cache whenever the
// whole database changes.
void registerAssessmentScreens(app::ScreenRegistry &registry, AssessmentServices services);

} // namespace zoz::assessment

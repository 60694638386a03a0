#pragma once

#include <QFuture>
#include <QString>

#include <QList>

#include <functional>

class QWidget;

namespace zoz::app {
class LocalMutationPort;
class ScreenRegistry;
class TourTarget;
} // namespace zoz::app

namespace zoz::physicaltests {

// What the physical tests screen uses of the subsystems above it, handed in by the executable.
// An empty hook hides its entries.
struct PhysicalTestsServices
{
    app::LocalMutationPort *mutations = nullptr;
    // The live shuttle run and the sprint waves ("10" … "100" metres); true asks for a reload.
    std::function<QFuture<bool>(QWidget *context, qint64 classroomId)> openShuttleRun = {};
    std::function<QFuture<bool>(QWidget *context, qint64 classroomId, const QString &distance)>
        openSprintWave = {};
    // "Groupes & Analyse 🎯" pushes "/classes/:id/physical-groups" and reloads on its return.
    bool hasGroups = false;
    // The Massar Sport workbook import; true when something was imported.
    std::function<QFuture<bool>(QWidget *context, qint64 classroomId)> importMassarSport = {};
    // Walks the one-time showcase over the given targets, in order; false when it could not.
    std::function<bool(const QList<app::TourTarget *> &targets)> showcase = {};
};

// "/classes/:id/physical-tests".
void registerPhysicalTestsScreens(app::ScreenRegistry &registry, PhysicalTestsServices services);

} // namespace zoz::physicaltests

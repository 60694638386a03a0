#pragma once

#include "domain/guidance/AppNotice.h"
#include "domain/school/Classroom.h"
#include "domain/school/StudentRecord.h"

#include <QColor>
#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zoz::app {

class CloudSyncPort;
struct ShellContext;

namespace dashboard {

// An announcement or an update notice of the remote configuration.
using AppNotice = guidance::AppNotice;

// What the home screen uses of the subsystems above the shell, handed in by the executable. A
// missing service is skipped: its step does nothing and its place stays empty.
struct DashboardServices
{
    CloudSyncPort *sync = nullptr;

    // The classes subsystem: a search result's avatar, and the student file sheet.
    std::function<QWidget *(const data::StudentRecord &student, const QColor &color, int size,
                            QWidget *parent)>
        studentAvatar = {};
    std::function<QFuture<void>(QWidget *anchor, const std::optional<data::Classroom> &classroom,
                                const data::StudentRecord &student)>
        showStudentProfileSheet = {};

    // Notices and store (the guided tour is the shell's guidance port).
    std::function<QFuture<std::optional<AppNotice>>()> fetchNotice = {};
    std::function<std::optional<QString>()> closedUpdateVersion = {};
    std::function<QFuture<void>(QWidget *context, const AppNotice &notice, bool dismissible)> showNotice = {};
    std::function<void(QWidget *context, const ShellContext &shell)> showStorePromoPopup = {};
    std::function<QWidget *(const QString &placement, const ShellContext &shell, QWidget *parent)>
        storePromoBanner = {};
};

} // namespace dashboard
} // namespace zoz::app

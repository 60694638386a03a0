#pragma once

#include <QFuture>
#include <QWidget>

namespace zoz::app {
class AppRouter;
}

namespace zoz::classes {

class ClassSettingsNotifier;

// "Paramètres · <classe>": rename the class, edit its weekly slots, delete it. Each entry closes
// the sheet first, then runs its dialog over the sheet's anchor.
class ClassSettingsSheet : public QWidget
{
    Q_OBJECT
public:
    ClassSettingsSheet(QWidget *anchor, ClassSettingsNotifier *notifier, app::AppRouter *router,
                       QWidget *parent = nullptr);

    static ClassSettingsSheet *open(QWidget *anchor, ClassSettingsNotifier *notifier, app::AppRouter *router);

    // "Supprimer la classe ? ⚠️", then the deletion; on success the dashboard.
    static QFuture<void> deleteClass(QWidget *anchor, ClassSettingsNotifier *notifier,
                                     app::AppRouter *router);

private:
    void closeThen(std::function<void()> action);
};

} // namespace zoz::classes

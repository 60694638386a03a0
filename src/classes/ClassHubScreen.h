#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "classes/ClassesScreen.h"

#include <QFuture>
#include <QPointer>

#include <optional>

class QLabel;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace zoz::app {
class LoadErrorView;
}

namespace zoz::classes {

class ClassHubNotifier;

// The home page of one class at "/classes/:id" and "/class-hub?id=": header with slots and head
// counts, reminders, and the class menu, the cycle list or the modules of one cycle. Module pages
// and reminders are pushed and the hub reads its data again when they close.
class ClassHubScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    ClassHubScreen(const app::ShellContext &context, ClassesServices services, qint64 classroomId,
                   std::optional<qint64> initialCycleId, std::optional<int> initialView,
                   QWidget *parent = nullptr);

    ClassHubNotifier *notifier() const { return m_notifier; }
    app::LoadErrorView *errorView() const { return m_errorView; }
    QPushButton *backButton() const { return m_back; }

    // Pushes location and reads the hub again once that page has closed.
    QFuture<void> openRouteAndReload(const QString &location);
    // Reads the class's students and hands them to the Massar marks workbook.
    QFuture<void> openMassarMarksFill();

private:
    QWidget *buildContent();
    void render();
    void renderHeader();
    void renderReminders();
    void renderBody();
    QWidget *menuView();
    QWidget *cyclesView();
    QWidget *modulesView();
    void goBack();

    app::ShellContext m_context;
    ClassesServices m_services;
    ClassHubNotifier *m_notifier = nullptr;

    QStackedWidget *m_stack = nullptr;
    app::LoadErrorView *m_errorView = nullptr;
    QPushButton *m_back = nullptr;
    QLabel *m_badge = nullptr;
    QLabel *m_name = nullptr;
    QLabel *m_slots = nullptr;
    QLabel *m_total = nullptr;
    QLabel *m_boys = nullptr;
    QLabel *m_girls = nullptr;
    QVBoxLayout *m_reminders = nullptr;
    QVBoxLayout *m_view = nullptr;
};

} // namespace zoz::classes

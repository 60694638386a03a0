#pragma once

#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"
#include "cycles/CycleSessionsNotifier.h"

#include <QPointer>

class QStackedWidget;
class QLabel;
class QVBoxLayout;

namespace zoz::cycles {

// "Séances · Appel & Présence" at "/classes/:id/sessions": the twelve sessions of the class's
// cycle with their roll-call results; each opens its roll call.
class CycleSessionsScreen : public app::ScreenScaffold
{
    Q_OBJECT
public:
    CycleSessionsScreen(const app::ShellContext &context, qint64 classroomId,
                        std::optional<qint64> routeCycleId, QWidget *parent = nullptr);

    CycleSessionsNotifier *notifier() const { return m_notifier; }
    QFuture<void> loadData();
    void openRollCall(const data::Session &session);
    void goBack();

private:
    void render();

    app::ShellContext m_context;
    qint64 m_classroomId;
    std::optional<qint64> m_routeCycleId;
    QPointer<CycleSessionsNotifier> m_notifier;
    QStackedWidget *m_stack = nullptr;
    QLabel *m_errorText = nullptr;
    QWidget *m_list = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};

} // namespace zoz::cycles

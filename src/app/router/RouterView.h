#pragma once

#include "app/router/ShellContext.h"

#include <QHash>
#include <QPointer>
#include <QStackedWidget>

namespace zoz::app {

class ScreenRegistry;

// Shows the router's page stack: one widget per page, kept while its page stays on the stack,
// the top one visible.
class RouterView : public QStackedWidget
{
    Q_OBJECT
public:
    RouterView(const ScreenRegistry &registry, const ShellContext &context, QWidget *parent = nullptr);

    QWidget *currentPage() const { return currentWidget(); }

private:
    void sync();

    const ScreenRegistry &m_registry;
    ShellContext m_context;
    QHash<int, QPointer<QWidget>> m_widgets; // by page key
};

} // namespace zoz::app

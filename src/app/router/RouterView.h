#pragma once

#include "app/router/ShellContext.h"

#include <QHash>
#include <QPointer>
#include <QStackedWidget>

#include <functional>

namespace zoz::app {

class ScreenRegistry;

// Shows the router's page stack: one widget per page, kept while its page stays on the stack,
// the top one visible.
class RouterView : public QStackedWidget
{
    Q_OBJECT
public:
    RouterView(const ScreenRegistry &registry, const ShellContext &context, QWidget *parent = nullptr);

    ~RouterView() override;

    QWidget *currentPage() const { return currentWidget(); }

private:
    void sync();
    // The router's leave guard: a page holding unsaved entries asks first (save, leave, stay).
    bool mayLeave(const std::function<void()> &proceed);

    const ScreenRegistry &m_registry;
    ShellContext m_context;
    QHash<int, QPointer<QWidget>> m_widgets; // by page key
    bool m_asking = false;
};

} // namespace zoz::app

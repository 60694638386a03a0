#include "app/router/RouterView.h"

#include "app/router/AppRouter.h"
#include "app/router/ScreenRegistry.h"

#include <QSet>

namespace zoz::app {

RouterView::RouterView(const ScreenRegistry &registry, const ShellContext &context, QWidget *parent)
    : QStackedWidget(parent)
    , m_registry(registry)
    , m_context(context)
{
    connect(context.router, &AppRouter::pagesChanged, this, &RouterView::sync);
    sync();
}

void RouterView::sync()
{
    const auto &pages = m_context.router->pages();
    QSet<int> live;
    for (const AppRouter::Page &page : pages)
        live.insert(page.key);
    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        if (!live.contains(it.key())) {
            if (QWidget *w = it.value()) {
                removeWidget(w);
                w->deleteLater();
            }
            it = m_widgets.erase(it);
        } else {
            ++it;
        }
    }
    // Only the top page is built now; pages beneath it are built when they come back on top.
    if (pages.isEmpty())
        return;
    const AppRouter::Page &top = pages.last();
    QPointer<QWidget> &widget = m_widgets[top.key];
    if (!widget) {
        widget = m_registry.create(top.match, m_context);
        addWidget(widget);
    }
    setCurrentWidget(widget);
    widget->setFocus();
}

} // namespace zoz::app

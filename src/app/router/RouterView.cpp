/*
 * Keeps the visible widgets in step with the router's list of pages. Each change of that list runs
 * sync(), which drops the widgets of pages that are gone and builds the top one through the
 * registry if needed. Before a page is left the router calls mayLeave(), which either allows it at
 * once or refuses and runs the navigation later, after the user's answer.
 */
#include "app/router/RouterView.h"

#include "app/router/AppRouter.h"
#include "app/router/LeaveQuestion.h"
#include "app/router/ScreenRegistry.h"
#include "app/router/UnsavedEntries.h"
#include "platform/async/Async.h"

#include <QSet>

namespace zoz::app {

RouterView::RouterView(const ScreenRegistry &registry, const ShellContext &context, QWidget *parent)
    : QStackedWidget(parent)
    , m_registry(registry)
    , m_context(context)
{
    // The router must be non-null here. The first sync() is called by hand because the router may
    // already have pages whose signal was missed.
    connect(context.router, &AppRouter::pagesChanged, this, &RouterView::sync);
    context.router->setLeaveGuard([this](const std::function<void()> &proceed) { return mayLeave(proceed); });
    sync();
}

RouterView::~RouterView()
{
    // The guard holds this view's address, so it has to be taken back before the view is gone.
    if (m_context.router)
        m_context.router->setLeaveGuard({});
}

bool RouterView::mayLeave(const std::function<void()> &proceed)
{
    auto *screen = dynamic_cast<UnsavedEntries *>(currentWidget());
    if (!screen || !screen->hasUnsavedEntries())
        return true;
    if (m_asking) // one question at a time; the navigation asked meanwhile is dropped
        return false;
    m_asking = true;
    // The page may be destroyed while the question is open; the pointer then turns null and the
    // answer is ignored.
    QPointer<QWidget> page = currentWidget();
    auto *question = new LeaveQuestion(window());
    connect(question, &LeaveQuestion::answered, this, [this, page, proceed](LeaveQuestion::Choice choice) {
        m_asking = false;
        if (!page || choice == LeaveQuestion::Choice::stay)
            return;
        if (choice == LeaveQuestion::Choice::leave) {
            proceed();
            return;
        }
        auto *unsaved = dynamic_cast<UnsavedEntries *>(page.data());
        platform::onContext(unsaved->saveUnsavedEntries(), page.data()).then([proceed](bool saved) {
            // A save that reports false leaves the user on the page with the entries still there.
            if (saved)
                proceed();
        });
    });
    question->open();
    return false;
}

void RouterView::sync()
{
    const auto &pages = m_context.router->pages();
    // Pages are compared by key, not by path, so two pages with the same path keep separate
    // widgets.
    QSet<int> live;
    for (const AppRouter::Page &page : pages)
        live.insert(page.key);
    for (auto it = m_widgets.begin(); it != m_widgets.end();) {
        if (!live.contains(it.key())) {
            if (QWidget *w = it.value()) {
                removeWidget(w);
                // Deletion waits for the event loop, as sync() may be running inside a signal sent
                // by that very page. removeWidget() alone does not delete it.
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
        widget = m_registry.create(top.match, m_context, this);
        addWidget(widget);
    }
    setCurrentWidget(widget);
    widget->setFocus();
}

} // namespace zoz::app

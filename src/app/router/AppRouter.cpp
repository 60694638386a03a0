/*
 * Keeps the page stack and moves it from one location to another. A location is first settled
 * through the redirect, then matched into pages with fresh keys; go and pop pass the leave guard
 * before they touch the stack. Each change follows one order: the stack is updated, pagesChanged
 * is emitted, then the futures of removed pages complete, so whoever awaited a push sees the new
 * stack.
 */
#include "app/router/AppRouter.h"

#include "app/router/RouteTable.h"

#include <QPointer>
#include <QPromise>

namespace zoz::app {

AppRouter::AppRouter(Redirect redirect, QObject *parent)
    : QObject(parent)
    , m_redirect(std::move(redirect))
{}

AppRouter::~AppRouter()
{
    // Finishes the pushes still waiting, with an empty value, so that no caller is left with a
    // future that never completes.
    for (const Page &page : std::as_const(m_pages))
        complete(page.key, {});
}

QString AppRouter::currentLocation() const
{
    return m_pages.isEmpty() ? QString() : m_pages.last().match.location;
}

// Follows the redirect until it gives none or the same target. Five redirects are followed; if a
// sixth still points elsewhere, the navigation is given up with an error. Without a redirect the
// location is returned unchanged.
std::optional<QString> AppRouter::resolve(const QString &location, QString *error) const
{
    QString target = location;
    for (int hops = 0; m_redirect; ++hops) {
        const std::optional<QString> next = m_redirect(RouteTable::pathOf(target));
        if (!next || *next == target)
            break;
        if (hops >= kRedirectLimit) {
            *error = QStringLiteral("Trop de redirections depuis « %1 ».").arg(location);
            return std::nullopt;
        }
        target = *next;
    }
    return target;
}

QList<AppRouter::Page> AppRouter::pagesFor(const QString &location)
{
    QString error;
    const std::optional<QString> target = resolve(location, &error);
    QList<RouteMatch> matches;
    if (target) {
        matches = RouteTable::match(*target);
    } else {
        // Redirects that do not settle still give one page, carrying the error and the location
        // first asked for.
        RouteMatch m;
        m.path = RouteTable::pathOf(location);
        m.location = location;
        m.error = error;
        matches = {m};
    }
    QList<Page> out;
    for (const RouteMatch &m : std::as_const(matches))
        out.append(Page{m_nextKey++, m, false});
    return out;
}

void AppRouter::leaveThen(const std::function<void()> &navigate)
{
    if (!m_leaveGuard || m_pages.isEmpty()) {
        navigate();
        return;
    }
    const int key = m_pages.last().key;
    QPointer<AppRouter> self(this);
    // The guard may keep this and call it much later, so it checks that the router still exists
    // and that the same page is on top; keys are not reused, which makes that comparison reliable.
    const auto proceed = [self, key, navigate] {
        if (self && !self->m_pages.isEmpty() && self->m_pages.last().key == key)
            navigate();
    };
    if (m_leaveGuard(proceed))
        navigate();
}

void AppRouter::go(const QString &location)
{
    leaveThen([this, location] { goNow(location); });
}

void AppRouter::goNow(const QString &location)
{
    const QList<Page> next = pagesFor(location);
    const QList<Page> old = std::exchange(m_pages, next);
    Q_EMIT pagesChanged();
    for (const Page &page : old)
        complete(page.key, {});
}

QFuture<QVariant> AppRouter::push(const QString &location)
{
    // Just the deepest match is pushed. The leave guard is not asked, since the current page stays
    // in the stack underneath.
    Page page = pagesFor(location).last();
    page.pushed = true;
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    // Registered before the signal, so a listener that removes the page at once still completes
    // its future.
    m_completions.insert(page.key, promise);
    m_pages.append(page);
    Q_EMIT pagesChanged();
    return promise->future();
}

void AppRouter::pop(const QVariant &result)
{
    if (!canPop())
        return;
    leaveThen([this, result] { popNow(result); });
}

void AppRouter::popNow(const QVariant &result)
{
    // Checked again because a held pop may run long after pop() made its own check.
    if (!canPop())
        return;
    const Page page = m_pages.takeLast();
    Q_EMIT pagesChanged();
    complete(page.key, result);
}

void AppRouter::refresh()
{
    if (m_pages.isEmpty() || !m_redirect)
        return;
    // Looks at the top page alone, but a redirect replaces the whole stack.
    const std::optional<QString> next = m_redirect(m_pages.last().match.path);
    if (next && *next != m_pages.last().match.path)
        goNow(*next);
}

void AppRouter::complete(int key, const QVariant &result)
{
    // Pages placed by go() have no promise, so the lookup gives null and nothing is done. Taking
    // the entry out also prevents a second completion.
    const auto promise = m_completions.take(key);
    if (!promise)
        return;
    promise->addResult(result);
    promise->finish();
}

} // namespace zoz::app

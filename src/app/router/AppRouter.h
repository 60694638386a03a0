#pragma once

#include "app/router/RouteMatch.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

namespace zoz::app {

// The path router: a stack of pages built from locations. go() replaces the stack with the
// location's pages, push() adds one page and completes when that page leaves the stack. The
// redirect runs before every navigation and again at every refresh().
class AppRouter : public QObject
{
    Q_OBJECT
public:
    static constexpr int kRedirectLimit = 5;

    // Returns where a navigation to path goes instead, or none to stay.
    using Redirect = std::function<std::optional<QString>(const QString &path)>;
    // Asked before go() or pop() takes the top page away: true lets the navigation go at once;
    // false holds it, and the guard calls proceed to let it go later (or never, to stay). A
    // proceed that comes after the top page changed does nothing.
    using LeaveGuard = std::function<bool(const std::function<void()> &proceed)>;

    struct Page
    {
        int key = 0; // unique for the life of the router
        RouteMatch match;
        bool pushed = false;
    };

    explicit AppRouter(Redirect redirect = {}, QObject *parent = nullptr);
    ~AppRouter() override;

    const QList<Page> &pages() const { return m_pages; }
    const Page *top() const { return m_pages.isEmpty() ? nullptr : &m_pages.last(); }
    QString currentLocation() const;

    void setLeaveGuard(LeaveGuard guard) { m_leaveGuard = std::move(guard); }

    void go(const QString &location);
    // Completes with the value given to pop(), or an empty value when the page is removed
    // another way (go, or the router's end).
    QFuture<QVariant> push(const QString &location);
    bool canPop() const { return m_pages.size() > 1; }
    void pop(const QVariant &result = {});
    // Runs the redirect again for the current location (the account changed); not guarded.
    void refresh();

Q_SIGNALS:
    void pagesChanged();

private:
    // The location a navigation ends on; none with error set when the redirects do not settle.
    std::optional<QString> resolve(const QString &location, QString *error) const;
    QList<Page> pagesFor(const QString &location);
    void complete(int key, const QVariant &result);
    // Runs navigate now, or once the leave guard lets the top page go.
    void leaveThen(const std::function<void()> &navigate);
    void goNow(const QString &location);
    void popNow(const QVariant &result);

    Redirect m_redirect;
    LeaveGuard m_leaveGuard;
    QList<Page> m_pages;
    QHash<int, std::shared_ptr<QPromise<QVariant>>> m_completions;
    int m_nextKey = 1;
};

} // namespace zoz::app

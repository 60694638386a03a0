#pragma once

#include "app/router/RouteMatch.h"
#include "app/router/ShellContext.h"

#include <QHash>
#include <QString>

#include <functional>

class QWidget;

namespace zoz::app {

// The screen factories by route pattern. A route whose screen is not registered yet opens the
// router's error page.
class ScreenRegistry
{
public:
    using Factory = std::function<QWidget *(const RouteMatch &match, const ShellContext &context)>;
    // Builds the screen straight under the widget that will show it. A screen built without a
    // parent has the style sheets of all its widgets worked out again when it moves under the
    // page stack; the first screen is built this way so the start pays for them once.
    using ParentedFactory =
        std::function<QWidget *(const RouteMatch &match, const ShellContext &context, QWidget *parent)>;

    // Refuses a pattern that is not in the route table.
    bool add(const QString &pattern, Factory factory);
    bool add(const QString &pattern, ParentedFactory factory);
    bool contains(const QString &pattern) const { return m_factories.contains(pattern); }
    // The page of match: its screen, or an error page. A screen that takes its parent is built
    // under parent; the others have none until the caller places them.
    QWidget *create(const RouteMatch &match, const ShellContext &context, QWidget *parent = nullptr) const;

private:
    QHash<QString, ParentedFactory> m_factories;
};

} // namespace zoz::app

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

    // Refuses a pattern that is not in the route table.
    bool add(const QString &pattern, Factory factory);
    bool contains(const QString &pattern) const { return m_factories.contains(pattern); }
    // The page of match: its screen, or an error page.
    QWidget *create(const RouteMatch &match, const ShellContext &context) const;

private:
    QHash<QString, Factory> m_factories;
};

} // namespace zoz::app

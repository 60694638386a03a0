#pragma once

#include "app/router/RouteMatch.h"

#include <QList>
#include <QString>

namespace zoz::app {

// The program's route tree. A location opens its matched route with every ancestor route
// beneath it, root first, so going back from /classes/3/sessions shows class 3's hub.
class RouteTable
{
public:
    struct Route
    {
        QString pattern;          // full path pattern
        QString parent;           // full pattern of the parent route; empty at the top
        QString screen;           // the screen the route opens
        QStringList idParameters; // path or query parameters that must be ids
    };

    static const QList<Route> &routes();
    static const Route *find(const QString &pattern);

    // The pages a location opens, root first. An unknown path or a bad id gives one page whose
    // error is set.
    static QList<RouteMatch> match(const QString &location);

    // The path of a location: no query, no trailing slash (but "/"), never empty.
    static QString pathOf(const QString &location);
};

} // namespace zoz::app

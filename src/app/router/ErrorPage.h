#pragma once

#include "app/router/RouteMatch.h"
#include "app/router/ShellContext.h"
#include "app/widgets/ScreenScaffold.h"

namespace zoz::app {

// What the router shows for a location it cannot open: the reason, the address, a way home and
// the navigation drawer.
class ErrorPage : public ScreenScaffold
{
    Q_OBJECT
public:
    ErrorPage(const RouteMatch &match, const QString &reason, const ShellContext &context,
              QWidget *parent = nullptr);
};

} // namespace zoz::app

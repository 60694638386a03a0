#pragma once

#include <QWidget>

#include <functional>

namespace zoz::app {
class ScreenRegistry;
}

namespace zoz::account {

struct AccountScreenServices
{
    // Opens the support contact sheet over anchor; none: the settings card has no action.
    std::function<void(QWidget *anchor)> openSupport;
};

// "/auth" and "/settings".
void registerAccountScreens(app::ScreenRegistry &registry, AccountScreenServices services = {});

} // namespace zoz::account

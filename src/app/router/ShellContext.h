#pragma once

#include <functional>

namespace zoz::app {

class AccountPort;
class AppRouter;
class GuidancePort;

// What every screen of the shell may reach.
struct ShellContext
{
    AppRouter *router = nullptr;
    AccountPort *account = nullptr;
    GuidancePort *guidance = nullptr;
    // The backend client is available with a current session holding a user.
    std::function<bool()> signedIn;
};

} // namespace zoz::app

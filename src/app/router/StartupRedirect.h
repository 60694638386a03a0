#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace zoz::app {

class AccountPort;
class GuidancePort;

// Where a navigation to path must go instead, or none to stay: the product tour until it was
// seen, then the account screen until the teacher is onboarded.
std::optional<QString> resolveStartupRedirect(bool onboarded, bool productTourSeen, bool signedIn,
                                              const QString &path);

// The stored product-tour flag when the service holds its preferences handle and the key is
// stored, else the flag it keeps in memory.
bool readProductTourSeen(const GuidancePort &guidance);

// The router's redirect over the live services. signedIn tells whether the backend client is
// available with a current, unexpired session.
class StartupRedirect
{
public:
    StartupRedirect(AccountPort &account, GuidancePort &guidance, std::function<bool()> signedIn);
    std::optional<QString> operator()(const QString &path) const;

private:
    AccountPort *m_account;
    GuidancePort *m_guidance;
    std::function<bool()> m_signedIn;
};

} // namespace zoz::app

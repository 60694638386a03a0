/*
 * Decides whether a navigation must be sent elsewhere at startup. The call operator gathers the
 * live flags, records onboarding for a signed-in user, and leaves the choice to
 * resolveStartupRedirect(), which depends only on its arguments.
 */
#include "app/router/StartupRedirect.h"

#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "platform/Preferences.h"

namespace zoz::app {

namespace {
const QString kTour = QStringLiteral("/product-tour");
const QString kAuth = QStringLiteral("/auth");
const QString kHome = QStringLiteral("/");
} // namespace

// Under unchanged flags no target is redirected again, so a redirect cannot loop: the tour stays
// while unseen, "/" stays once onboarded, "/auth" stays until then.
std::optional<QString> resolveStartupRedirect(bool onboarded, bool productTourSeen, bool signedIn,
                                              const QString &path)
{
    if (!productTourSeen)
        return path == kTour ? std::nullopt : std::optional<QString>(kTour);
    if (path == kTour)
        return onboarded ? kHome : kAuth;
    if (onboarded) {
        // An onboarded user who is signed out may stay on "/auth" to sign in again.
        if (path == kAuth && signedIn)
            return kHome;
        return std::nullopt;
    }
    return path == kAuth ? std::nullopt : std::optional<QString>(kAuth);
}

bool readProductTourSeen(const GuidancePort &guidance)
{
    if (guidance.hasPreferencesHandle() && platform::Preferences::contains(kProductTourSeenKey))
        return platform::Preferences::getBool(kProductTourSeenKey, guidance.productTourSeen());
    return guidance.productTourSeen();
}

// The two services are not owned and must outlive this object and its copies.
StartupRedirect::StartupRedirect(AccountPort &account, GuidancePort &guidance, std::function<bool()> signedIn)
    : m_account(&account)
    , m_guidance(&guidance)
    , m_signedIn(std::move(signedIn))
{}

std::optional<QString> StartupRedirect::operator()(const QString &path) const
{
    const bool tourSeen = readProductTourSeen(*m_guidance);
    bool signedIn = false;
    try {
        signedIn = m_signedIn && m_signedIn();
    } catch (...) {
        signedIn = false; // an unreachable client counts as signed out
    }
    if (signedIn && !m_account->onboardingCompleted())
        m_account->markOnboardingCompleted();
    // signedIn is enough by itself, so this call does not depend on the mark above having taken
    // effect.
    const bool onboarded = signedIn || m_account->onboardingCompleted();
    return resolveStartupRedirect(onboarded, tourSeen, signedIn, path);
}

} // namespace zoz::app

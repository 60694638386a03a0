#pragma once

#include "app/ports/AccountPort.h"
#include "platform/async/Async.h"
#include "app/ports/GuidancePort.h"
#include "platform/Preferences.h"

#include <utility>

namespace zoz::testkit {

using platform::readyFuture;

// An account whose flags the test sets; counts what the shell asked of it.
class FakeAccount : public app::AccountPort
{
public:
    bool onboarded = false;
    bool store = false;
    bool signInNotice = false; // given once, as the real service does per run
    int marks = 0;
    int signOuts = 0;
    bool removedSafetyCopy = false;
    std::optional<app::AccountIdentity> identity;

    std::optional<app::AccountIdentity> accountIdentity() const override { return identity; }

    // Reading the notice clears it, so a second call returns false until the test sets it again.
    bool takeSignInNeededNotice() override { return std::exchange(signInNotice, false); }

    bool onboardingCompleted() const override { return onboarded; }
    QFuture<bool> checkOnboardingCompleted() override { return platform::readyFuture(onboarded); }
    QFuture<void> markOnboardingCompleted() override
    {
        ++marks;
        onboarded = true;
        return platform::readyFuture();
    }
    QFuture<void> fetchAppConfiguration() override { return platform::readyFuture(); }
    bool isStoreEnabled() const override { return store; }
    QFuture<void> signOut(bool removeSafetyCopy = false) override
    {
        ++signOuts;
        removedSafetyCopy = removeSafetyCopy;
        onboarded = false;
        // Emitted after the fields are updated, so that a listener reading onboardingCompleted in
        // its slot already gets false. The identity is left as the test set it.
        Q_EMIT changed();
        return platform::readyFuture();
    }
};

// A guided-tour service over the real preferences store.
class FakeGuidance : public app::GuidancePort
{
public:
    bool handle = false;
    bool seen = false;
    int resets = 0;
    QList<QWidget *> supportContexts;

    QFuture<void> loadProductTourFlag() override
    {
        handle = true;
        seen = platform::Preferences::getBool(app::kProductTourSeenKey, false);
        return platform::readyFuture();
    }
    bool hasPreferencesHandle() const override { return handle; }
    bool productTourSeen() const override { return seen; }
    QFuture<void> markProductTourSeen() override
    {
        seen = true;
        platform::Preferences::setBool(app::kProductTourSeenKey, true);
        return platform::readyFuture();
    }
    QFuture<void> resetAllTipsAndTour(QWidget *) override
    {
        // Only counts the request. The seen flag and the stored preference stay as they are.
        ++resets;
        return platform::readyFuture();
    }
    void showSupportContact(QWidget *context, const QString &) override { supportContexts << context; }
};

} // namespace zoz::testkit

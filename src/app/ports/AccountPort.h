#pragma once

#include "app/ports/AccountIdentity.h"
#include "domain/guidance/AppConfiguration.h"
#include "platform/async/Async.h"

#include <QFuture>
#include <QObject>

#include <optional>

namespace zoz::app {

// What the shell needs of the account service. The account subsystem implements it; the shell
// only sees this face, so it never includes a higher subsystem.
class AccountPort : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // In-memory onboarding flag: the account step was completed on this computer.
    virtual bool onboardingCompleted() const = 0;
    // Refreshes the flag (backend session, else the secure store); false when the backend cannot
    // be reached or anything fails.
    virtual QFuture<bool> checkOnboardingCompleted() = 0;
    // Sets the flag at once and stores it; never fails, never notifies.
    virtual QFuture<void> markOnboardingCompleted() = 0;
    // Refreshes the cached remote configuration in the background; never fails.
    virtual QFuture<void> fetchAppConfiguration() = 0;
    virtual bool isStoreEnabled() const = 0;
    // The promotion pop-up's settings as the last configuration read left them; false, "" or 0
    // before the preferences handle is obtained.
    virtual bool promoModalEnabled() const { return false; }
    virtual QString promoModalTitle() const { return {}; }
    virtual QString promoModalMessage() const { return {}; }
    virtual QString promoModalImageUrl() const { return {}; }
    virtual qint64 promoModalVersion() const { return 0; }
    // Digits of the support WhatsApp number: the built-in one until the configuration gives one.
    virtual QString supportWhatsapp() const { return {}; }
    // The support contacts of the configuration row; fails when the backend does not answer
    // within timeoutMs.
    virtual QFuture<guidance::SupportContacts> readSupportContacts(int timeoutMs)
    {
        (void)timeoutMs;
        return platform::failedFuture<guidance::SupportContacts>("backend not available");
    }
    // True once per run when the teacher's data opened without a session because no keychain
    // keeps the sign-in on this system: the cloud sync waits for the teacher to sign in again.
    virtual bool takeSignInNeededNotice() { return false; }
    // Ends the account session on this computer, then notifies. With removeSafetyCopy, the
    // encrypted safety copies the account's data left on this computer are deleted as well.
    virtual QFuture<void> signOut(bool removeSafetyCopy = false) = 0;
    // What the signed-in teacher typed at sign-up; none without a signed-in user.
    virtual std::optional<AccountIdentity> accountIdentity() const { return std::nullopt; }

Q_SIGNALS:
    // Sign-in, sign-out, account changes: the router runs its redirect again.
    void changed();
};

} // namespace zoz::app

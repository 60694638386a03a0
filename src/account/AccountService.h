#pragma once

#include "account/LocalData.h"
#include "app/ports/AccountPort.h"

#include <QPointer>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>

template <typename T> class QPromise;

namespace zoz::platform::backend {
class BackendClient;
}

namespace zoz::account {

class SyncService;

// The account singleton: the onboarding flag, the cached remote configuration and sign-out.
// Its changed() signal is the router's refresh signal.
class AccountService : public app::AccountPort
{
    Q_OBJECT
public:
    static AccountService &instance();

    // Whether the backend client holds a session; nullopt when the client cannot be reached.
    using SessionProbe = std::function<std::optional<bool>()>;
    // Reads row 1 of "app_configuration": a map, nullopt when there is no such row; a failed
    // future when the backend cannot be asked.
    using ConfigurationReader = std::function<QFuture<std::optional<QVariantMap>>()>;

    // Without a probe or a reader the service asks the hosted-backend client; without a sync
    // service or a local database it works with the program's own.
    explicit AccountService(SessionProbe probe = {}, ConfigurationReader reader = {},
                            SyncService *sync = nullptr, const LocalData &local = LocalData(),
                            QObject *parent = nullptr);

    bool onboardingCompleted() const override { return m_onboardingCompleted; }
    QFuture<bool> checkOnboardingCompleted() override;
    QFuture<void> markOnboardingCompleted() override;
    QFuture<void> fetchAppConfiguration() override;
    bool isStoreEnabled() const override;
    bool promoModalEnabled() const override;
    QString promoModalTitle() const override;
    QString promoModalMessage() const override;
    QString promoModalImageUrl() const override;
    qint64 promoModalVersion() const override;
    QFuture<guidance::SupportContacts> readSupportContacts(int timeoutMs) override;
    bool takeSignInNeededNotice() override;
    QFuture<void> signOut(bool removeSafetyCopy = false) override;
    // From the metadata of the backend client's current user.
    std::optional<app::AccountIdentity> accountIdentity() const override;

    // Copies the configuration row's store and promotion columns into the preferences and keeps
    // the support number; a null or missing column leaves what was stored.
    void applyAppConfiguration(const QVariantMap &row);
    QString supportWhatsapp() const override { return m_supportWhatsapp; }
    bool hasPreferencesHandle() const { return m_preferencesLoaded; }

    // The final sync of a sign-out waits at most this long.
    static constexpr int kFinalSyncBoundMs = 3000;
    void setFinalSyncBoundForTests(int ms) { m_finalSyncBoundMs = ms; }
    // Tests: the bound of the sign-out under way is reached now.
    void reachFinalSyncBoundForTests()
    {
        if (m_finalSyncTimer)
            m_finalSyncTimer->start(0);
    }
    // Tests: the sync service and the backend client (never empty) a sign-out works with.
    void setSyncService(SyncService *sync) { m_sync = sync; }
    void setClientSource(std::function<platform::backend::BackendClient *()> client)
    {
        m_client = std::move(client);
    }

private:
    void finishSignOut(const std::shared_ptr<QPromise<void>> &done, bool removeSafetyCopy,
                       const QString &userId);

    SessionProbe m_probe;
    ConfigurationReader m_reader;
    SyncService *m_sync;
    LocalData m_local;
    std::function<platform::backend::BackendClient *()> m_client;
    int m_finalSyncBoundMs = kFinalSyncBoundMs;
    QPointer<QTimer> m_finalSyncTimer;
    bool m_onboardingCompleted = false;
    bool m_signInNoticeGiven = false;
    bool m_preferencesLoaded = false;
    QString m_supportWhatsapp;
};

} // namespace zoz::account

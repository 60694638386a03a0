/*
 * Holds the account state the program consults: whether onboarding is done, which remote
 * configuration values were stored, and who is signed in. Configuration flows from the reader
 * through applyAppConfiguration into the preferences, where the getters read it back. Sign-out is
 * a chain: a bounded final sync, then the end of the session, the purge on the database worker,
 * the removal of stored keys, and last the signals. Most failures along these paths are logged or
 * turned into a default so that the chain goes on.
 */
#include "account/AccountService.h"

#include "account/AccountError.h"
#include "platform/async/Async.h"
#include "platform/async/Timeout.h"
#include "app/startup/GuidanceSettings.h"
#include "account/DatabaseBackupService.h"
#include "account/EmailMask.h"
#include "account/SignedInUser.h"
#include "account/SyncService.h"
#include "app/bus/AppRefreshBus.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/DbWorker.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/SecureStore.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/RestQuery.h"

#include <QPromise>
#include <QTimer>

#include <stdexcept>

namespace zoz::account {

using platform::Preferences;
using platform::SecureStore;

namespace {

// The same name serves as a key in the secure store and, when that store is memory-only, in the
// preferences.
const QString kOnboardingEntry = QStringLiteral("has_completed_onboarding");
const QString kStoreEnabledKey = QStringLiteral("zozidore_store_enabled");
const QString kPromoEnabledKey = QStringLiteral("zozidore_promo_modal_enabled");
const QString kPromoTitleKey = QStringLiteral("zozidore_promo_modal_title");
const QString kPromoMessageKey = QStringLiteral("zozidore_promo_modal_message");
const QString kPromoSkuKey = QStringLiteral("zozidore_promo_modal_sku");
const QString kPromoImageKey = QStringLiteral("zozidore_promo_modal_image_url");
const QString kPromoVersionKey = QStringLiteral("zozidore_promo_modal_version");

std::optional<bool> sessionOf(const platform::backend::BackendClient *client)
{
    if (!client)
        return std::nullopt;
    return client->hasSession();
}

// A missing client becomes a failed future rather than an empty row, so callers can tell "could
// not ask" from "no such row".
QFuture<std::optional<QVariantMap>> readConfigurationFrom(platform::backend::BackendClient *client)
{
    if (!client)
        return platform::failedFuture<std::optional<QVariantMap>>("backend not available");
    return client->selectOne(
        platform::backend::RestQuery(QStringLiteral("app_configuration")).eq(QStringLiteral("id"), 1));
}

// Written by the program, or by the backend client of earlier releases, for the account.
const char *const kAccountPreferences[] = {"has_completed_onboarding",
                                           "zozidore_session_active",
                                           "zozidore_user_id",
                                           "zozidore_user_email",
                                           "zozidore_access_token",
                                           "zozidore_refresh_token",
                                           "last_logged_user_id",
                                           "zozidore_last_sync_epoch_ms",
                                           "zozidore_last_sync_iso",
                                           "zozidore_last_sync_device_id",
                                           "zozidore_last_local_write_epoch_ms",
                                           "zozidore_has_explicit_mutation"};
const char *const kAccountSecureEntries[] = {"zozidore_user_email",  "zozidore_full_name",
                                             "zozidore_school_name", "zozidore_phone",
                                             "zozidore_city",        "has_completed_onboarding"};

void logLine(const QString &text)
{
    platform::Log::program(text);
}

} // namespace

// Both statics are initialised on the first call, so the safety hook is installed once however
// often this is called. A service constructed directly does not install it.
AccountService &AccountService::instance()
{
    static AccountService service;
    // The program's own service: every purge of the database keeps a safety archive first.
    static const bool hooked = [] {
        DatabaseBackupService().installSafetyHook();
        return true;
    }();
    (void)hooked;
    return service;
}

// The default probe and reader capture this and call m_client when they run, not here. That is why
// they may be set up before m_client is initialised, and why a client source set later takes
// effect for them too.
AccountService::AccountService(SessionProbe probe, ConfigurationReader reader, SyncService *sync,
                               const LocalData &local, QObject *parent)
    : AccountPort(parent)
    , m_probe(probe ? std::move(probe) : SessionProbe([this] { return sessionOf(m_client()); }))
    , m_reader(reader ? std::move(reader)
                      : ConfigurationReader([this] { return readConfigurationFrom(m_client()); }))
    , m_sync(sync ? sync : &SyncService::instance())
    , m_local(local)
    , m_client(&platform::backend::BackendClient::instance)
    , m_supportWhatsapp(app::builtInSupportWhatsapp())
{}

// Asks the session first and the stored flag second. A probe that throws or gives nullopt answers
// false and leaves m_onboardingCompleted as it was; a live session answers true without reading
// the store.
QFuture<bool> AccountService::checkOnboardingCompleted()
{
    std::optional<bool> session;
    try {
        session = m_probe();
    } catch (...) {
        return platform::readyFuture(false);
    }
    if (!session)
        return platform::readyFuture(false);
    if (*session) {
        m_onboardingCompleted = true;
        return platform::readyFuture(true);
    }
    // A non-empty stored value decides alone: "true" gives true, anything else false. An empty
    // value gives false when a keychain is present, but in memory-only mode the preference
    // decides. A failed read answers false.
    return platform::onContext(SecureStore::read(kOnboardingEntry), this)
        .then([this](const QString &value) {
            // Without a keychain the flag (not a secret) lives in the preferences, so the
            // program opens on the teacher's data after a restart.
            m_onboardingCompleted = value.isEmpty() && SecureStore::isMemoryOnly()
                                        ? Preferences::getBool(kOnboardingEntry, false)
                                        : value == u"true";
            return m_onboardingCompleted;
        })
        .onFailed([] { return false; });
}

// The member is set before the write starts, so onboardingCompleted() is true at once. A failed
// write is swallowed: the future still finishes normally and the flag then holds for this run.
QFuture<void> AccountService::markOnboardingCompleted()
{
    m_onboardingCompleted = true;
    return SecureStore::write(kOnboardingEntry, QStringLiteral("true"))
        .then([](bool) {
            // Known only once the write has been tried: whether a keychain answered.
            if (SecureStore::isMemoryOnly())
                Preferences::setBool(kOnboardingEntry, true);
        })
        .onFailed([] {});
}

// Gives true at most once per service object, when onboarding is done, the secure store is
// memory-only and no session is held. It relies on m_onboardingCompleted, so
// checkOnboardingCompleted must have finished first for a flag kept from an earlier run to count.
bool AccountService::takeSignInNeededNotice()
{
    if (m_signInNoticeGiven || !m_onboardingCompleted || !SecureStore::isMemoryOnly())
        return false;
    std::optional<bool> session;
    try {
        session = m_probe();
    } catch (...) {
    }
    // A probe that threw leaves session empty, which counts here as no session, so the notice is
    // still given.
    if (session.value_or(false))
        return false;
    m_signInNoticeGiven = true;
    return true;
}

QFuture<void> AccountService::fetchAppConfiguration()
{
    // Set before the read, so the getters serve values stored by an earlier run even if this read
    // fails.
    m_preferencesLoaded = true;
    QFuture<std::optional<QVariantMap>> read;
    // The reader can fail in two ways, by throwing here or through its future; both are logged,
    // and the caller gets a future that finishes normally.
    try {
        read = m_reader();
    } catch (...) {
        platform::Log::line(QStringLiteral("AccountService: Erreur fetchAppConfiguration (") +
                            errorText(std::current_exception()) + u')');
        return platform::readyFuture();
    }
    return platform::onContext(read, this)
        .then([this](const std::optional<QVariantMap> &row) {
            if (row)
                applyAppConfiguration(*row);
        })
        .onFailed([](const std::exception &e) {
            platform::Log::line(QStringLiteral("AccountService: Erreur fetchAppConfiguration (") +
                                QString::fromUtf8(e.what()) + u')');
        });
}

void AccountService::applyAppConfiguration(const QVariantMap &row)
{
    const auto config = guidance::AppConfiguration::fromMap(row);
    if (config.storeEnabled)
        Preferences::setBool(kStoreEnabledKey, *config.storeEnabled);
    if (config.supportWhatsapp)
        m_supportWhatsapp = *config.supportWhatsapp;
    if (config.promoModalEnabled)
        Preferences::setBool(kPromoEnabledKey, *config.promoModalEnabled);
    // The pairs hold references, not copies, so config and the key constants must outlive the loop
    // below.
    const std::pair<const std::optional<QString> &, const QString &> texts[] = {
        {config.promoModalTitle, kPromoTitleKey},
        {config.promoModalMessage, kPromoMessageKey},
        {config.promoModalSku, kPromoSkuKey},
        {config.promoModalImageUrl, kPromoImageKey}};
    for (const auto &[value, key] : texts)
        if (value)
            Preferences::setString(key, *value);
    if (config.promoModalVersion)
        Preferences::setInt(kPromoVersionKey, *config.promoModalVersion);
}

// Like the other promotion getters and isStoreEnabled, this gives its default until
// fetchAppConfiguration has been called, even if the preferences already hold a value.
bool AccountService::promoModalEnabled() const
{
    return m_preferencesLoaded && Preferences::getBool(kPromoEnabledKey, false);
}

QString AccountService::promoModalTitle() const
{
    return m_preferencesLoaded ? Preferences::getString(kPromoTitleKey) : QString();
}

QString AccountService::promoModalMessage() const
{
    return m_preferencesLoaded ? Preferences::getString(kPromoMessageKey) : QString();
}

QString AccountService::promoModalImageUrl() const
{
    return m_preferencesLoaded ? Preferences::getString(kPromoImageKey) : QString();
}

qint64 AccountService::promoModalVersion() const
{
    return m_preferencesLoaded ? Preferences::getInt(kPromoVersionKey, 0) : 0;
}

// Unlike fetchAppConfiguration, this lets failures reach the caller through the future, which must
// handle them. A missing row is not a failure and gives default contacts. Nothing read here is
// kept in the service.
QFuture<guidance::SupportContacts> AccountService::readSupportContacts(int timeoutMs)
{
    platform::backend::BackendClient *client = m_client();
    if (!client)
        return platform::failedFuture<guidance::SupportContacts>("backend not available");
    const auto read =
        client->selectOne(platform::backend::RestQuery(QStringLiteral("app_configuration"))
                              .select({QStringLiteral("support_whatsapp"), QStringLiteral("support_email")})
                              .eq(QStringLiteral("id"), 1)
                              .limit(1));
    return platform::onContext(platform::withTimeout(read, timeoutMs, this), this)
        .then([](const std::optional<QVariantMap> &row) {
            return row ? guidance::SupportContacts::fromMap(*row) : guidance::SupportContacts{};
        });
}

bool AccountService::isStoreEnabled() const
{
    return m_preferencesLoaded && Preferences::getBool(kStoreEnabledKey, false);
}

// Runs the final sync when a user is signed in, then hands over to finishSignOut, which completes
// the returned future. Without a user it goes there directly with an empty user id.
QFuture<void> AccountService::signOut(bool removeSafetyCopy)
{
    // QPromise can be moved but not copied; sharing it lets the several callbacks that may end the
    // sign-out hold the same one.
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    QFuture<void> future = done->future();
    SyncService &sync = *m_sync;
    const auto user = sync.signedInUser();
    if (!user) {
        finishSignOut(done, removeSafetyCopy, {});
        return future;
    }
    logLine(QStringLiteral("Synchronisation finale avant déconnexion (") + maskEmail(user->email) +
            QStringLiteral(")..."));
    // Whichever comes first: the final sync or its bound. The sync is not cancelled; the end of
    // the account session stops it before it touches the file or the cloud copy again.
    auto settled = std::make_shared<bool>(false);
    // The timeout, the sync's success and its failure all end here. The shared flag lets the first
    // one through; a second pass would start another purge and finish the promise again.
    const auto go = [this, done, settled, removeSafetyCopy, userId = user->id] {
        if (*settled)
            return;
        *settled = true;
        finishSignOut(done, removeSafetyCopy, userId);
    };
    auto *bound = new QTimer(this);
    bound->setSingleShot(true);
    // A QPointer resets itself when the timer is destroyed, so the test hook finds null rather
    // than a dangling pointer.
    m_finalSyncTimer = bound;
    connect(bound, &QTimer::timeout, this, [go, settled, bound] {
        if (!*settled)
            logLine(QStringLiteral(
                "Synchronisation finale trop longue : la déconnexion continue sans l'attendre."));
        go();
        bound->deleteLater();
    });
    // The timer is not stopped when the sync wins. It fires later, finds settled already true,
    // logs nothing and deletes itself.
    bound->start(m_finalSyncBoundMs);
    platform::whenDone(
        sync.smartAutoSync(), this,
        [go](SyncResolution r) {
            logLine(QStringLiteral("Synchronisation finale : ") + toText(r));
            go();
        },
        [go](const std::exception_ptr &e) {
            // A failed sync does not stop the sign-out: the local data is purged all the same.
            logLine(QStringLiteral("Erreur synchronisation finale (") + errorText(e) + u')');
            go();
        });
    return future;
}

// Ends the session, purges the local database, then clears what the account left in the
// preferences and the secure store. The order matters: owner is read first because its preference
// is among those removed after the purge.
void AccountService::finishSignOut(const std::shared_ptr<QPromise<void>> &done, bool removeSafetyCopy,
                                   const QString &userId)
{
    // The purge keeps its safety archive under the account the data belongs to.
    const QString owner = Preferences::getString(QStringLiteral("last_logged_user_id"));
    m_sync->endAccountSession();

    // The session is forgotten at once; the backend is told in the background.
    if (auto *client = m_client()) {
        platform::whenDone(
            client->signOut(), this, [] {},
            [](const std::exception_ptr &e) {
                logLine(QStringLiteral("Erreur lors du signOut Supabase (") + errorText(e) + u')');
            });
    }

    // The helper is copied into the task, so the work on the database worker does not reach back
    // into this service.
    auto purge = m_local.worker->submit([helper = m_local.helper] { helper->purgeAllUserData(); });
    // Shared by the purge's success and failure, so the sign-out completes in both cases.
    const auto afterPurge = [this, done, removeSafetyCopy, owner, userId] {
        if (removeSafetyCopy) {
            DatabaseBackupService::removeSafetyArchivesOf(owner);
            // The data on disk may belong to another account than the one signed in. With owner
            // "a" and user "b" both sets of archives go; with equal ids, or no user, the one call
            // above is enough.
            if (!userId.isEmpty() && userId != owner)
                DatabaseBackupService::removeSafetyArchivesOf(userId);
        }
        // The rebuild is started but not awaited: when the sign-out future finishes, the
        // repositories may still be reinitialising.
        platform::whenDone(
            m_local.hub->reinitialize(), this,
            [] { logLine(QStringLiteral("Dépôts réinitialisés après déconnexion.")); },
            [](const std::exception_ptr &e) {
                logLine(QStringLiteral("Erreur réinitialisation des dépôts (") + errorText(e) + u')');
            });
        // The removals do not wait for the rebuild: they concern neither the file nor the hub.
        try {
            // An exception while removing preferences is logged, so the secure entries below are
            // still removed and the promise still finishes.
            for (const char *key : kAccountPreferences)
                Preferences::remove(QString::fromLatin1(key));
            for (const QString &key : Preferences::keys()) {
                if (key.startsWith(u"sb-") || key.contains(u"auth-token") || key.contains(u"supabase"))
                    Preferences::remove(key);
            }
        } catch (const std::exception &e) {
            logLine(QStringLiteral("Erreur nettoyage des préférences (") + errorText(e) + u')');
        }
        for (const char *entry : kAccountSecureEntries)
            SecureStore::remove(QString::fromLatin1(entry));
        // Cleared before changed() is emitted, because listeners such as the router read the flag
        // again on that signal and must find it false.
        m_onboardingCompleted = false;
        m_local.bus->notifyDataRestored();
        m_local.bus->notifyDataRestored();
        Q_EMIT changed();
        done->finish();
    };
    platform::whenDone(
        purge, this,
        [afterPurge] {
            logLine(QStringLiteral("Données locales purgées."));
            afterPurge();
        },
        [afterPurge](const std::exception_ptr &e) {
            logLine(QStringLiteral("Erreur purge des données locales (") + errorText(e) + u')');
            afterPurge();
        });
}

// Read from the client on each call and not cached, so the answer follows the current session;
// without a user it is nullopt.
std::optional<app::AccountIdentity> AccountService::accountIdentity() const
{
    const auto user = signedInUserOf(m_client());
    if (!user)
        return std::nullopt;
    return app::accountIdentityOf(user->email, user->metadata);
}

} // namespace zoz::account

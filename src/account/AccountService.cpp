#include "account/AccountService.h"

#include "app/ports/Futures.h"
#include "platform/Log.h"
#include "platform/Preferences.h"
#include "platform/SecureStore.h"
#include "platform/backend/BackendClient.h"

#include <stdexcept>

namespace zoz::account {

using platform::Preferences;
using platform::SecureStore;

namespace {

const QString kOnboardingEntry = QStringLiteral("has_completed_onboarding");
const QString kStoreEnabledKey = QStringLiteral("pelmi_store_enabled");

std::optional<bool> backendSession()
{
    auto *client = platform::backend::BackendClient::instance();
    if (!client)
        return std::nullopt;
    return client->hasSession();
}

QFuture<std::optional<QVariantMap>> readConfigurationFromBackend()
{
    return app::failedFuture<std::optional<QVariantMap>>(platform::backend::BackendClient::instance()
                                                             ? "the backend client has no table reads yet"
                                                             : "backend not available");
}

bool isPresent(const QVariantMap &row, const QString &column)
{
    const auto it = row.constFind(column);
    return it != row.constEnd() && it->isValid() && !it->isNull();
}

// The boolean true, or a text that is exactly "true".
bool isTrue(const QVariant &value)
{
    return value.toString() == u"true";
}

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("erreur inconnue");
    }
}

} // namespace

AccountService &AccountService::instance()
{
    static AccountService service;
    return service;
}

AccountService::AccountService(SessionProbe probe, ConfigurationReader reader, QObject *parent)
    : AccountPort(parent)
    , m_probe(probe ? std::move(probe) : SessionProbe(backendSession))
    , m_reader(reader ? std::move(reader) : ConfigurationReader(readConfigurationFromBackend))
{}

QFuture<bool> AccountService::checkOnboardingCompleted()
{
    std::optional<bool> session;
    try {
        session = m_probe();
    } catch (...) {
        return app::readyFuture(false);
    }
    if (!session)
        return app::readyFuture(false);
    if (*session) {
        m_onboardingCompleted = true;
        return app::readyFuture(true);
    }
    return SecureStore::read(kOnboardingEntry)
        .then(this,
              [this](const QString &value) {
                  m_onboardingCompleted = value == u"true";
                  return m_onboardingCompleted;
              })
        .onFailed(this, [] { return false; });
}

QFuture<void> AccountService::markOnboardingCompleted()
{
    m_onboardingCompleted = true;
    return SecureStore::write(kOnboardingEntry, QStringLiteral("true")).then([](bool) {}).onFailed([] {});
}

QFuture<void> AccountService::fetchAppConfiguration()
{
    m_preferencesLoaded = true;
    QFuture<std::optional<QVariantMap>> read;
    try {
        read = m_reader();
    } catch (...) {
        platform::Log::line(QStringLiteral("AccountService: Erreur fetchAppConfiguration (") +
                            errorText(std::current_exception()) + u')');
        return app::readyFuture();
    }
    return read
        .then(this,
              [this](const std::optional<QVariantMap> &row) {
                  if (row)
                      applyAppConfiguration(*row);
              })
        .onFailed(this, [](const std::exception &e) {
            platform::Log::line(QStringLiteral("AccountService: Erreur fetchAppConfiguration (") +
                                QString::fromUtf8(e.what()) + u')');
        });
}

void AccountService::applyAppConfiguration(const QVariantMap &row)
{
    if (isPresent(row, QStringLiteral("store_enabled")))
        Preferences::setBool(kStoreEnabledKey, isTrue(row.value(QStringLiteral("store_enabled"))));
    if (isPresent(row, QStringLiteral("support_whatsapp"))) {
        QString digits;
        for (const QChar c : row.value(QStringLiteral("support_whatsapp")).toString().trimmed())
            if (c >= u'0' && c <= u'9')
                digits.append(c);
        if (!digits.isEmpty())
            m_supportWhatsapp = digits;
    }
    if (isPresent(row, QStringLiteral("promo_modal_enabled")))
        Preferences::setBool(QStringLiteral("pelmi_promo_modal_enabled"),
                             isTrue(row.value(QStringLiteral("promo_modal_enabled"))));
    for (const char *column :
         {"promo_modal_title", "promo_modal_message", "promo_modal_sku", "promo_modal_image_url"}) {
        const QString name = QString::fromLatin1(column);
        if (isPresent(row, name))
            Preferences::setString(QStringLiteral("pelmi_") + name, row.value(name).toString());
    }
    if (isPresent(row, QStringLiteral("promo_modal_version"))) {
        bool ok = false;
        const qint64 version = row.value(QStringLiteral("promo_modal_version")).toString().toLongLong(&ok);
        Preferences::setInt(QStringLiteral("pelmi_promo_modal_version"), ok ? version : 0);
    }
}

bool AccountService::isStoreEnabled() const
{
    return m_preferencesLoaded && Preferences::getBool(kStoreEnabledKey, false);
}

QFuture<void> AccountService::signOut()
{
    // Only the onboarding state is ended here: the local data stays until the final cloud sync
    // exists, so a sign-out can never lose what was not pushed.
    for (const char *entry : {"pelmi_user_email", "pelmi_full_name", "pelmi_school_name", "pelmi_phone",
                              "pelmi_city", "has_completed_onboarding"})
        SecureStore::remove(QString::fromLatin1(entry));
    m_onboardingCompleted = false;
    Q_EMIT changed();
    return app::readyFuture();
}

} // namespace zoz::account

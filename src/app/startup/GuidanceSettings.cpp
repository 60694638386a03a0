/*
 * Works out the guidance settings afresh at each call, with no copy kept here: the exported
 * functions go through one lookup, setting(), and hand in their own built-in value.
 */
#include "app/startup/GuidanceSettings.h"

#include "app/startup/BackendSettings.h"
#include "domain/guidance/AppConfiguration.h"
#include "platform/Preferences.h"

#include <QUrl>

namespace zoz::app {

namespace {

QString setting(const char *variable, const char *preference, const QString &builtIn)
{
    // Blanks count as unset: a variable holding only spaces trims to nothing and the preference is
    // read instead.
    const QString fromEnvironment = qEnvironmentVariable(variable).trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    const QString stored = platform::Preferences::getString(QString::fromLatin1(preference)).trimmed();
    return stored.isEmpty() ? builtIn : stored;
}

} // namespace

QString builtInSupportWhatsapp()
{
    // A source holding text but no digit still wins in setting(), then leaves nothing here, so the
    // built-in number is given as a second fallback.
    const QString digits = guidance::digitsOnly(
        setting("ZOZIDORE_SUPPORT_WHATSAPP", "zozidore_support_whatsapp", QStringLiteral("212600000000")));
    return digits.isEmpty() ? QStringLiteral("212600000000") : digits;
}

QString builtInSupportEmail()
{
    return setting("ZOZIDORE_SUPPORT_EMAIL", "zozidore_support_email", QStringLiteral("support@zozidore.ma"));
}

QString makerWebsite()
{
    return setting("ZOZIDORE_WEBSITE", "zozidore_website", QStringLiteral("https://www.zozidore.ma"));
}

guidance::TrustedImageHosts trustedImageHosts()
{
    guidance::TrustedImageHosts trusted;
    // QUrl gives an empty host when the address has none or cannot be parsed; that entry is left
    // out of the list.
    const QString backendHost = QUrl(normalizeBackendUrl()).host();
    if (!backendHost.isEmpty())
        trusted.hosts << backendHost;
    trusted.hosts << setting("ZOZIDORE_IMAGE_HOST", "zozidore_image_host", QStringLiteral("www.zozidore.ma"));
    trusted.providerSuffix =
        setting("ZOZIDORE_IMAGE_DOMAIN", "zozidore_image_domain", QStringLiteral("supabase.co"));
    return trusted;
}

} // namespace zoz::app

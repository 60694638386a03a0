/*
 * Resolves the backend address and key, environment first and stored preference second; a variable
 * that is blank after trimming counts as unset.
 */
#include "app/startup/BackendSettings.h"

#include "platform/Preferences.h"

namespace zoz::app {

namespace {

QString setting(const char *variable, QLatin1StringView preference)
{
    const QString fromEnvironment = qEnvironmentVariable(variable).trimmed();
    if (!fromEnvironment.isEmpty())
        return fromEnvironment;
    return platform::Preferences::getString(preference).trimmed();
}

} // namespace

QString normalizeBackendUrl(const QString &url)
{
    QString out = url.trimmed();
    // The chop counts are the suffix lengths: "host/rest/v1/" loses 9 characters and
    // "host/rest/v1" loses 8, both leaving "host".
    if (out.endsWith(u"/rest/v1/"))
        out.chop(9);
    else if (out.endsWith(u"/rest/v1"))
        out.chop(8);
    if (out.endsWith(u'/'))
        out.chop(1);
    return out;
}

QString normalizeBackendUrl()
{
    return normalizeBackendUrl(setting("ZOZIDORE_BACKEND_URL", kBackendUrlPreference));
}

QString backendPublicKey()
{
    return setting("ZOZIDORE_BACKEND_KEY", kBackendKeyPreference);
}

} // namespace zoz::app

/*
 * Decides whether a backend address may be used. The address is parsed strictly, its shape and
 * scheme are checked first, and plain http is then allowed only for a loopback host.
 */
#include "platform/backend/BackendAddress.h"

#include <QHostAddress>
#include <QUrl>

namespace zoz::platform::backend {

namespace {

bool isLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // Only an address written out counts: a name other than "localhost" may point anywhere.
    QHostAddress address;
    return address.setAddress(host) && address.isLoopback();
}

} // namespace

std::optional<QString> backendAddressRefusal(const QString &url)
{
    // Strict parsing makes a malformed address invalid instead of having QUrl repair it.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    const QString scheme = parsed.scheme().toLower();
    if (!parsed.isValid() || parsed.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http")))
        return QStringLiteral("L'adresse du serveur est invalide : elle doit commencer par https://.");
    if (scheme == QLatin1String("http") && !isLoopbackHost(parsed.host()))
        return QStringLiteral("L'adresse du serveur doit commencer par https:// : une connexion non "
                              "chiffrée n'est permise que vers cet ordinateur.");
    return std::nullopt;
}

} // namespace zoz::platform::backend

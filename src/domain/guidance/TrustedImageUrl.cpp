/*
 * Accepts a picture's address only when it parses strictly as https, carries no user info, and has
 * a host that is listed or lies below the provider's domain. Both sides of a host comparison go
 * through normalHost, so case and one final dot make no difference.
 */
#include "domain/guidance/TrustedImageUrl.h"

#include <QUrl>

namespace zoz::guidance {

namespace {

QString normalHost(const QString &host)
{
    QString out = host.trimmed().toLower();
    if (out.endsWith(u'.'))
        out.chop(1);
    return out;
}

} // namespace

bool isTrustedImageUrl(const QString &url, const TrustedImageHosts &trusted)
{
    const QString text = url.trimmed();
    if (text.isEmpty())
        return false;
    const QUrl parsed(text, QUrl::StrictMode);
    if (!parsed.isValid() || parsed.scheme().compare(u"https", Qt::CaseInsensitive) != 0)
        return false;
    // Credentials in the address are no part of a picture's address.
    if (!parsed.userInfo().isEmpty())
        return false;
    const QString host = normalHost(parsed.host());
    if (host.isEmpty())
        return false;
    for (const QString &allowed : trusted.hosts)
        if (!normalHost(allowed).isEmpty() && host == normalHost(allowed))
            return true;
    QString suffix = normalHost(trusted.providerSuffix);
    // The suffix may be written ".supabase.co"; its leading dots go because one is added back
    // below.
    while (suffix.startsWith(u'.'))
        suffix.remove(0, 1);
    return !suffix.isEmpty() && host.size() > suffix.size() + 1 && host.endsWith(u'.' + suffix);
}

} // namespace zoz::guidance

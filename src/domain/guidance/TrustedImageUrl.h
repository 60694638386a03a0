#pragma once

#include <QString>
#include <QStringList>

namespace zoz::guidance {

// Where remote pictures may come from: hosts matched exactly, and a provider's shared domain
// whose sub-domains are all accepted.
struct TrustedImageHosts
{
    QStringList hosts;      // e.g. the backend project's own host
    QString providerSuffix; // e.g. "supabase.co": accepts "x.supabase.co", not "evilsupabase.co"
};

// Whether a picture may be fetched from url: https only, with a host of trusted (exactly), or a
// host that ends with "." followed by the provider's suffix.
bool isTrustedImageUrl(const QString &url, const TrustedImageHosts &trusted);

} // namespace zoz::guidance

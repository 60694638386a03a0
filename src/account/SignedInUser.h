#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::platform::backend {
class BackendClient;
}

namespace zoz::account {

// The user of the hosted-backend client's current session. No client (offline start) and no
// session are the same for every account operation: nobody is signed in.
struct SignedInUser
{
    QString id;
    QString email;
    QVariantMap metadata;
};

std::optional<SignedInUser> signedInUserOf(const platform::backend::BackendClient *client);

} // namespace zoz::account

/*
 * Connects the support screens to the backend client: it reads the configuration row, copies the
 * signed-in user and turns that user into footer text. The two functions that take a client accept
 * null, answering with a failed future or with no identity.
 */
#include "guidance/SupportServices.h"

#include "domain/guidance/SupportTexts.h"
#include "platform/async/Async.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/RestQuery.h"

namespace zoz::guidance {

QFuture<std::optional<QVariantMap>> readSupportRow(platform::backend::BackendClient *client)
{
    if (!client)
        return platform::failedFuture<std::optional<QVariantMap>>("backend not available");
    return client->selectOne(platform::backend::RestQuery(QStringLiteral("app_configuration"))
                                 .select(supportInfoColumns())
                                 .eq(QStringLiteral("id"), 1)
                                 .limit(1));
}

std::optional<SessionIdentity> sessionIdentityOf(platform::backend::BackendClient *client)
{
    if (!client)
        return std::nullopt;
    const auto user = client->currentUser();
    if (!user)
        return std::nullopt;
    SessionIdentity identity;
    // Empty strings become absent values, so code that uses the identity need only test the
    // optional.
    if (!user->id.isEmpty())
        identity.userId = user->id;
    if (!user->email.isEmpty())
        identity.email = user->email;
    identity.metadata = user->userMetadata;
    return identity;
}

QString buildSupportAccountFooter(const SupportServices &services)
{
    std::optional<SessionIdentity> identity;
    // The function is optional and may throw; both cases end like a missing session, with a footer
    // built from no e-mail and empty metadata.
    try {
        if (services.sessionIdentity)
            identity = services.sessionIdentity();
    } catch (...) {
        identity.reset(); // a failed read leaves the footer's defaults
    }
    return identity ? supportAccountFooter(identity->email, identity->metadata)
                    : supportAccountFooter(std::nullopt, {});
}

} // namespace zoz::guidance

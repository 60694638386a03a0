/*
 * Looks up the one active promotion of a placement in the backend's store_promotions table and
 * hands the answer back as a future.
 */
#include "guidance/StorePromoServices.h"

#include "platform/async/Async.h"
#include "platform/backend/BackendClient.h"
#include "platform/backend/RestQuery.h"

namespace zoz::guidance {

QFuture<std::optional<QVariantMap>> readStorePromotion(platform::backend::BackendClient *client,
                                                       const QString &placement)
{
    // Without a client the caller gets a failed future, so being offline arrives on the same path
    // as a failed read.
    if (!client)
        return platform::failedFuture<std::optional<QVariantMap>>("backend not available");
    return client->selectOne(platform::backend::RestQuery(QStringLiteral("store_promotions"))
                                 .eq(QStringLiteral("placement"), placement)
                                 .eq(QStringLiteral("is_active"), true)
                                 .limit(1));
}

} // namespace zoz::guidance

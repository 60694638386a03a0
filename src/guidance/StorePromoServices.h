#pragma once

#include "domain/guidance/TrustedImageUrl.h"

#include <QByteArray>
#include <QFuture>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class QUrl;

namespace zoz::app {
class AccountPort;
class AppRouter;
} // namespace zoz::app

namespace zoz::platform::backend {
class BackendClient;
}

namespace zoz::guidance {

// What the promotion pop-up and card use: the cached configuration, the router for "/store",
// the promotion read and the picture fetch, handed in by the executable.
struct StorePromoServices
{
    app::AccountPort *account = nullptr;
    app::AppRouter *router = nullptr;
    // The active promotion of a placement; none when there is none. Fails when not answered.
    std::function<QFuture<std::optional<QVariantMap>>(const QString &placement)> readPromotion = {};
    std::function<QFuture<QByteArray>(const QUrl &url)> fetchPicture = {};
    TrustedImageHosts trusted;
};

// The promotion read and the configuration refresh are bound in time: no surface waits on the
// network.
inline constexpr int kPromotionReadTimeoutMs = 8000;

// The active promotion of a placement read through client (none: offline).
QFuture<std::optional<QVariantMap>> readStorePromotion(platform::backend::BackendClient *client,
                                                       const QString &placement);

} // namespace zoz::guidance

#pragma once

#include <QFuture>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zoz::platform {
class Launcher;
}
namespace zoz::platform::backend {
class BackendClient;
struct BackendUser;
} // namespace zoz::platform::backend

namespace zoz::guidance {

// The signed-in user's e-mail and metadata, as the backend client holds them.
struct SessionIdentity
{
    std::optional<QString> userId;
    std::optional<QString> email;
    QVariantMap metadata;
};

// What the support sheet and the request form use, handed in by the executable.
struct SupportServices
{
    // Row 1 of "app_configuration" with the support columns; none when there is no row; fails
    // when the backend cannot be asked.
    std::function<QFuture<std::optional<QVariantMap>>()> readContacts = {};
    // The signed-in user; none without a session.
    std::function<std::optional<SessionIdentity>()> sessionIdentity = {};
    // The address the request form writes to.
    std::function<QString()> supportAddress = {};
    // Null: the program's launcher.
    platform::Launcher *launcher = nullptr;
    int timeoutMs = 4000;
};

// The support columns of the configuration row read through client (fails offline).
QFuture<std::optional<QVariantMap>> readSupportRow(platform::backend::BackendClient *client);
// The current user of client; none without one.
std::optional<SessionIdentity> sessionIdentityOf(platform::backend::BackendClient *client);
// The account footer of the signed-in user of services.
QString buildSupportAccountFooter(const SupportServices &services);

} // namespace zoz::guidance

#include "account/SignedInUser.h"

#include "platform/backend/BackendClient.h"

namespace zoz::account {

std::optional<SignedInUser> currentSignedInUser()
{
    auto *client = platform::backend::BackendClient::instance();
    if (!client || !client->hasSession())
        return std::nullopt;
    return std::nullopt;
}

} // namespace zoz::account

/*
 * Reduces the backend client's current user to id, email and metadata; a blank id counts as nobody
 * signed in.
 */
#include "account/SignedInUser.h"

#include "platform/backend/BackendClient.h"

namespace zoz::account {

std::optional<SignedInUser> signedInUserOf(const platform::backend::BackendClient *client)
{
    const auto user = client ? client->currentUser() : std::nullopt;
    if (!user || user->id.trimmed().isEmpty())
        return std::nullopt;
    return SignedInUser{user->id, user->email, user->userMetadata};
}

} // namespace zoz::account

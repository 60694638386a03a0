#pragma once

#include <QString>

namespace zoz::app {

// Where the backend address and its public client key come from: the environment variables
// ZOZIDORE_BACKEND_URL / ZOZIDORE_BACKEND_KEY when set, else these preferences.
inline constexpr QLatin1StringView kBackendUrlPreference("zozidore_backend_url");
inline constexpr QLatin1StringView kBackendKeyPreference("zozidore_backend_key");

// Trims, drops a trailing "/rest/v1/" or "/rest/v1", then one trailing "/".
QString normalizeBackendUrl(const QString &url);
// The configured address, cleaned; empty when none is configured.
QString normalizeBackendUrl();
QString backendPublicKey();

} // namespace zoz::app

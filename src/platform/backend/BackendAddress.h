#pragma once

#include <QString>

#include <optional>

namespace zoz::platform::backend {

// Whether a backend address may carry passwords and tokens: https to any host, plain http only
// to this computer (127.0.0.0/8, ::1, "localhost"). None when it may; otherwise the French reason.
std::optional<QString> backendAddressRefusal(const QString &url);

} // namespace zoz::platform::backend

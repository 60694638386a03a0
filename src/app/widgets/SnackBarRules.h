#pragma once

#include <QColor>
#include <QString>

#include <chrono>

namespace zoz::app {

enum class SnackTone { success, error, warning, info };

// The tone a message asks for by its first characters: "✅" success, "❌" or "Erreur" error,
// "⚠️" warning; anything else is information.
SnackTone snackToneFor(const QString &text);
QColor snackBackground(SnackTone tone);

// How long a snack bar stays when the caller gives no duration.
inline constexpr std::chrono::milliseconds kDefaultSnackDuration{4000};

} // namespace zoz::app

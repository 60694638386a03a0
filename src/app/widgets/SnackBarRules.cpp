/*
 * Turns the first characters of a message into a tone, and a tone into a theme colour.
 */
#include "app/widgets/SnackBarRules.h"

#include "app/theme/AppColors.h"

namespace zoz::app {

// Leading spaces are skipped, but case counts: "Erreur réseau" is an error, "erreur réseau" plain
// information.
SnackTone snackToneFor(const QString &text)
{
    const QString t = text.trimmed();
    if (t.startsWith(QStringLiteral("✅")))
        return SnackTone::success;
    if (t.startsWith(QStringLiteral("❌")) || t.startsWith(QStringLiteral("Erreur")))
        return SnackTone::error;
    // Matches the bare sign, so the form followed by an emoji variation selector matches as well.
    if (t.startsWith(QStringLiteral("⚠")))
        return SnackTone::warning;
    return SnackTone::info;
}

QColor snackBackground(SnackTone tone)
{
    switch (tone) {
    case SnackTone::success:
        return colors::success;
    case SnackTone::error:
        return colors::error;
    case SnackTone::warning:
        return colors::warning;
    case SnackTone::info:
        return colors::ink;
    }
    // Reached for a value outside the enumerators, which gets the information colour.
    return colors::ink;
}

} // namespace zoz::app

/*
 * Maps an attendance state code to its French label and colour by exact comparison, and supplies
 * the fixed list of codes that a caller can offer.
 */
#include "cycles/AttendanceStateStyle.h"

#include "app/theme/AppColors.h"

namespace zoz::cycles {

AttendanceStateStyle AttendanceStateStyle::of(const QString &code)
{
    if (code == QLatin1String("A"))
        return {QStringLiteral("Absent"), app::colors::error};
    if (code == QLatin1String("R"))
        return {QStringLiteral("Retard"), app::colors::accent};
    if (code == QLatin1String("M"))
        return {QStringLiteral("Malade"), app::colors::primary};
    if (code == QLatin1String("ST"))
        return {QStringLiteral("Sans Tenue"), QColor(0x7C, 0x3A, 0xED)};
    if (code == QLatin1String("SD"))
        return {QStringLiteral("Sans Dossard"), QColor(0xDB, 0x27, 0x77)};
    if (code == QLatin1String("AV"))
        return {QStringLiteral("Avertissement"), app::colors::error};
    // "P" has no test of its own: it ends up here, as does an empty or lower-case code.
    return {QStringLiteral("Présent"), app::colors::success};
}

const QStringList &AttendanceStateStyle::codes()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QStringList list{QStringLiteral("P"), QStringLiteral("A"),  QStringLiteral("R"),
                                  QStringLiteral("M"), QStringLiteral("SD"), QStringLiteral("ST"),
                                  QStringLiteral("AV")};
    return list;
}

} // namespace zoz::cycles

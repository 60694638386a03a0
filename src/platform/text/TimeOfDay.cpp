#include "platform/text/TimeOfDay.h"

#include <QStringList>

namespace zoz::platform {

std::optional<int> parseTimeToMinutes(const QString &text)
{
    const QStringList parts = text.trimmed().toLower().replace(u'h', u':').split(u':');
    if (parts.size() != 2)
        return std::nullopt;
    bool okH = false;
    bool okM = false;
    const int h = parts[0].trimmed().toInt(&okH);
    const int m = parts[1].trimmed().toInt(&okM);
    if (!okH || !okM || h < 0 || h > 23 || m < 0 || m > 59)
        return std::nullopt;
    return h * 60 + m;
}

} // namespace zoz::platform

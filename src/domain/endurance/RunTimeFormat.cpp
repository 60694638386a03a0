#include "domain/endurance/RunTimeFormat.h"

#include "platform/text/DecimalFormat.h"

#include <cmath>

namespace zoz::endurance {

QString formatRunTime(std::optional<double> seconds, bool showTenths)
{
    if (!seconds || !std::isfinite(*seconds) || *seconds <= 0)
        return QStringLiteral("--:--");
    // Six decimals of the decimal value, cut (never rounded) at the second and the tenth.
    const QString text = platform::formatFixed(*seconds, 6);
    const qsizetype point = text.indexOf(u'.');
    const qint64 whole = text.left(point).toLongLong();
    QString out = QStringLiteral("%1:%2")
                      .arg(whole / 60, 2, 10, QLatin1Char('0'))
                      .arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (showTenths)
        out += u'.' + text.mid(point + 1, 1);
    return out;
}

} // namespace zoz::endurance

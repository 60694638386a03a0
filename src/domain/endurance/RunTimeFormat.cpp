#include "domain/endurance/RunTimeFormat.h"

#include <cmath>

namespace zoz::endurance {

QString formatRunTime(std::optional<double> seconds, bool withTenths)
{
    if (!seconds || !(*seconds > 0))
        return QStringLiteral("--:--");
    const qint64 whole = qint64(std::floor(*seconds));
    QString text = QStringLiteral("%1:%2")
                       .arg(whole / 60, 2, 10, QLatin1Char('0'))
                       .arg(whole % 60, 2, 10, QLatin1Char('0'));
    if (withTenths)
        text += u'.' + QString::number(qint64(std::floor((*seconds - double(whole)) * 10)));
    return text;
}

} // namespace zoz::endurance

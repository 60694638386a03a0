/*
 * Reads a typed time of day as minutes since midnight, first as a bare hour, then as hour and
 * minute.
 */
#include "platform/text/TimeOfDay.h"

#include <QRegularExpression>
#include <QStringList>

namespace zoz::platform {

std::optional<int> parseTimeToMinutes(const QString &text)
{
    const QString trimmed = text.trimmed().toLower();
    // A bare hour ("14", "8h") is that hour: a dashboard slot typed so sorts in its place.
    static const QRegularExpression bareHour(QStringLiteral("^(\\d{1,2})h?$"));
    if (const QRegularExpressionMatch m = bareHour.match(trimmed); m.hasMatch()) {
        const int h = m.captured(1).toInt();
        // A bare hour is settled here, so 24 gives none without trying the longer form.
        return h <= 23 ? std::optional<int>(h * 60) : std::nullopt;
    }
    // 8h30 becomes 8:30, so both spellings share the checks below.
    const QStringList parts = QString(trimmed).replace(u'h', u':').split(u':');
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

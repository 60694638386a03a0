/*
 * Gives the current date and time of Clock as ISO text, and reads stored date-times back by trying
 * several ISO forms in turn.
 */
#include "platform/text/DateTimeText.h"

#include "platform/Clock.h"

namespace zoz::platform {

QString today()
{
    return Clock::todayIso();
}

QString nowIso()
{
    return Clock::now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

std::optional<QDateTime> parseDateTime(const QString &text)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    if (t.size() > 10 && t.at(10) == u' ')
        t[10] = u'T';
    QDateTime dt = QDateTime::fromString(t, Qt::ISODateWithMs);
    if (!dt.isValid())
        dt = QDateTime::fromString(t, Qt::ISODate);
    if (!dt.isValid() && t.size() == 10) {
        const QDate d = QDate::fromString(t, Qt::ISODate);
        // startOfDay() gives the first moment that exists on that day, which is not midnight where
        // a clock change skips it.
        if (d.isValid())
            dt = d.startOfDay();
    }
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

} // namespace zoz::platform

#include "data/repositories/RepositorySupport.h"

#include "platform/Clock.h"
#include "platform/Log.h"

namespace zoz::data {

RepositoryError::RepositoryError(const QString &message)
    : std::runtime_error(message.toStdString())
    , m_message(message)
{}

namespace repo {

void logFailure(const QString &prefix, const std::exception &error)
{
    platform::Log::line(prefix + QString::fromUtf8(error.what()));
}

QString today()
{
    return platform::Clock::todayIso();
}

QString nowIso()
{
    return platform::Clock::now().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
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
        if (d.isValid())
            dt = d.startOfDay();
    }
    if (!dt.isValid())
        return std::nullopt;
    return dt;
}

} // namespace repo
} // namespace zoz::data

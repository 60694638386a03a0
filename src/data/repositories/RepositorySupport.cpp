/*
 * Carries a French message through std::runtime_error and offers the log line and id list that
 * repositories share.
 */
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

QString idList(const QList<qint64> &ids)
{
    // Ids 3 and 8 give "[3,8]"; no ids give "[]", from which json_each yields no rows.
    QString out = QStringLiteral("[");
    for (qsizetype i = 0; i < ids.size(); ++i) {
        if (i > 0)
            out += u',';
        out += QString::number(ids.at(i));
    }
    return out + u']';
}

} // namespace repo
} // namespace zoz::data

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

} // namespace repo
} // namespace zoz::data

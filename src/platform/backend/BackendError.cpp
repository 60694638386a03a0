/*
 * Keeps the message twice: the UTF-8 copy gives what() a pointer that stays valid.
 */
#include "platform/backend/BackendError.h"

namespace zoz::platform::backend {

BackendError::BackendError(Kind kind, const QString &message, int httpStatus)
    : m_kind(kind)
    , m_message(message)
    , m_httpStatus(httpStatus)
    , m_what(message.toUtf8())
{}

} // namespace zoz::platform::backend

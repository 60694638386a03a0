#pragma once

#include "platform/backend/BackendError.h"
#include "testkit/Await.h"

#include <QFuture>
#include <QTest>

#include <optional>
#include <type_traits>

namespace zoz::testkit {

// The BackendError the future failed with, or none when it succeeded.
template <typename T>
std::optional<platform::backend::BackendError> failureOf(QFuture<T> future, int timeoutMs = 30000)
{
    using platform::backend::BackendError;
    if (!await(future, timeoutMs))
        return BackendError(BackendError::Kind::BadAnswer, QStringLiteral("the test gave up waiting"));
    try {
        future.waitForFinished();
        if constexpr (!std::is_void_v<T>)
            (void)future.result();
    } catch (const BackendError &e) {
        return e;
    }
    return std::nullopt;
}

// The value of a future that must succeed. A failure fails the running test (an exception would
// end the whole run) and gives a default value.
template <typename T> T valueOf(QFuture<T> future, int timeoutMs = 30000)
{
    if (auto error = failureOf(future, timeoutMs)) {
        QTest::qFail(qPrintable(QStringLiteral("backend call failed: ") + error->message()), __FILE__,
                     __LINE__);
        if constexpr (!std::is_void_v<T>)
            return T{};
        else
            return;
    }
    if constexpr (!std::is_void_v<T>)
        return future.result();
}

} // namespace zoz::testkit

// Fails the test and leaves it when the call does not succeed.
#define ZOZ_VERIFY_OK(future)                                                                                \
    do {                                                                                                     \
        const auto zozError = ::zoz::testkit::failureOf(future);                                             \
        if (zozError)                                                                                        \
            QFAIL(qPrintable(QStringLiteral("backend call failed: ") + zozError->message()));                \
    } while (false)

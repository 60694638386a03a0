/*
 * Turns a caught failure into text, either technical wording for the log or a sentence fit for a
 * screen. The exception_ptr forms rethrow to recover the type, so they must be given a pointer
 * that holds an exception.
 */
#include "account/AccountError.h"

#include "data/sql/SqlError.h"
#include "platform/backend/BackendError.h"
#include "platform/crypto/Crypto.h"

namespace zoz::account {

QString errorText(const std::exception &error)
{
    // Types carrying their own QString message are tried first; what() is the last resort because
    // it is narrow text that must be decoded as UTF-8.
    if (const auto *e = dynamic_cast<const AccountError *>(&error))
        return e->message();
    if (const auto *e = dynamic_cast<const platform::crypto::CryptoError *>(&error))
        return e->message();
    if (const auto *e = dynamic_cast<const data::SqlError *>(&error))
        return e->message();
    if (const auto *e = dynamic_cast<const platform::backend::BackendError *>(&error))
        return e->message();
    return QString::fromUtf8(error.what());
}

QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return errorText(e);
    } catch (...) {
        return QStringLiteral("erreur inconnue");
    }
}

QString userMessage(const std::exception_ptr &error, const QString &fallback)
{
    try {
        std::rethrow_exception(error);
    } catch (const AccountError &e) {
        return e.message();
    } catch (...) {
        return fallback;
    }
}

} // namespace zoz::account

#pragma once

#include <QString>

#include <exception>
#include <stdexcept>

namespace zoz::account {

// A failure of the account services with its French message. Screens never see it thrown: the
// services turn it into a result or a message.
class AccountError : public std::runtime_error
{
public:
    explicit AccountError(const QString &message)
        : std::runtime_error(message.toStdString())
        , m_message(message)
    {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The text of any exception, for log lines.
QString errorText(const std::exception &error);
QString errorText(const std::exception_ptr &error);

// What a screen shows of a failure: an AccountError's own French message, else the fallback
// sentence. The technical text belongs in the log.
QString userMessage(const std::exception_ptr &error, const QString &fallback);

} // namespace zoz::account

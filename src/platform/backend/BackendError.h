#pragma once

#include <QException>
#include <QString>

namespace zoz::platform::backend {

// Why a call to the hosted backend failed. Futures of BackendClient fail with this exception;
// handle it with .onFailed(context, [](const BackendError &e) { ... }).
class BackendError : public QException
{
public:
    enum class Kind {
        Offline,     // no answer: no network, connection refused, time-out
        NotSignedIn, // no session, or the backend no longer accepts it
        Auth,        // the backend refused a sign-in, sign-up or refresh (its message says why)
        NotFound,    // no such object
        Forbidden,   // signed in, but not allowed to touch this
        Rejected,    // any other refusal of the backend (bad input, conflict, too large, server error)
        BadAnswer,   // an answer that could not be read
    };

    BackendError(Kind kind, const QString &message, int httpStatus = 0);

    Kind kind() const { return m_kind; }
    // A short text fit to show after "Erreur : " (French for our own texts, the backend's otherwise).
    QString message() const { return m_message; }
    int httpStatus() const { return m_httpStatus; }
    bool isOffline() const { return m_kind == Kind::Offline; }

    const char *what() const noexcept override { return m_what.constData(); }
    void raise() const override { throw *this; }
    BackendError *clone() const override { return new BackendError(*this); }

private:
    Kind m_kind;
    QString m_message;
    int m_httpStatus;
    QByteArray m_what;
};

} // namespace zoz::platform::backend

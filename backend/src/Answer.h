#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <utility>

namespace zoz::server {

// One HTTP answer, built by the services without knowing the HTTP library.
struct Answer
{
    int status = 200;
    QByteArray body;
    QByteArray contentType = QByteArrayLiteral("application/json");
    QList<std::pair<QByteArray, QByteArray>> headers;

    static Answer json(int status, const QJsonValue &value);
    static Answer empty(int status);

    // Error bodies in the shapes the hosted backend's clients read.
    // Authentication: {"code", "error", "error_description", "msg"}.
    static Answer authError(int status, const QString &error, const QString &message);
    // REST tables: {"code", "message", "details", "hint"}.
    static Answer restError(int status, const QString &code, const QString &message);
    // Storage: {"statusCode", "error", "message"}.
    static Answer storageError(int status, const QString &error, const QString &message);
};

} // namespace zoz::server

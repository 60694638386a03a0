/*
 * Builds the answers the services return: compact JSON, an empty body, or an error in one of three
 * shapes. The error builders all end in json, so they share its content type and differ only in
 * their keys. Callers may still append headers to the result.
 */
#include "Answer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace zoz::server {

Answer Answer::json(int status, const QJsonValue &value)
{
    Answer a;
    a.status = status;
    // A value that is neither array nor object is sent as {}, because toObject() then yields an
    // empty object.
    a.body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                             : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return a;
}

Answer Answer::empty(int status)
{
    Answer a;
    a.status = status;
    a.contentType.clear();
    return a;
}

Answer Answer::authError(int status, const QString &error, const QString &message)
{
    return json(status, QJsonObject{{QStringLiteral("code"), status},
                                    {QStringLiteral("error"), error},
                                    {QStringLiteral("error_description"), message},
                                    {QStringLiteral("msg"), message}});
}

Answer Answer::restError(int status, const QString &code, const QString &message)
{
    return json(status, QJsonObject{{QStringLiteral("code"), code},
                                    {QStringLiteral("message"), message},
                                    {QStringLiteral("details"), QJsonValue::Null},
                                    {QStringLiteral("hint"), QJsonValue::Null}});
}

Answer Answer::storageError(int status, const QString &error, const QString &message)
{
    // Here the status travels as text, so 404 becomes "404", whereas authError sends a number.
    return json(status, QJsonObject{{QStringLiteral("statusCode"), QString::number(status)},
                                    {QStringLiteral("error"), error},
                                    {QStringLiteral("message"), message}});
}

} // namespace zoz::server

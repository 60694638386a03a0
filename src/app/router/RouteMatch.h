#pragma once

#include <QHash>
#include <QMap>
#include <QString>

#include <optional>

namespace zoz::app {

// One page of the router's stack: which route a location opened and its parameters.
struct RouteMatch
{
    QString pattern;  // full path pattern of the route ("/classes/:id"); empty when nothing matched
    QString path;     // this page's own path ("/classes/3")
    QString location; // the whole location that was asked for, with its query
    QHash<QString, QString> pathParameters;
    QMap<QString, QString> queryParameters;
    QString error; // French text when the location cannot open its screen

    bool isValid() const { return error.isEmpty() && !pattern.isEmpty(); }

    // A path or query id that the router already checked (0 when the route has no such id).
    qint64 id(const QString &name) const;
    // A query number; none when missing or not a whole number.
    std::optional<int> optionalNumber(const QString &name) const;
    // The "tab" query number, 0 when missing or not a whole number.
    int tab() const;
};

// A whole positive number written with digits only; none for anything else.
std::optional<qint64> parseIdParameter(const QString &text);
// A whole number (an optional sign, then digits); none for anything else.
std::optional<int> parseWholeNumber(const QString &text);

} // namespace zoz::app

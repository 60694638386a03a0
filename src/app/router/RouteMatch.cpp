/*
 * Turns the text of path and query parameters into numbers. The two parsers are strict, and the
 * RouteMatch readers build on them, falling back to 0 or to none.
 */
#include "app/router/RouteMatch.h"

namespace zoz::app {

std::optional<qint64> parseIdParameter(const QString &text)
{
    // Eighteen digits at most, so the largest value, 999999999999999999, fits in a qint64 and
    // toLongLong() cannot overflow.
    if (text.isEmpty() || text.size() > 18)
        return std::nullopt;
    for (const QChar c : text)
        if (c < u'0' || c > u'9')
            return std::nullopt;
    const qint64 value = text.toLongLong();
    // Zero is refused too ("0", "000"), which lets RouteMatch::id() use 0 for "no id".
    if (value <= 0)
        return std::nullopt;
    return value;
}

std::optional<int> parseWholeNumber(const QString &text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    // toInt() skips surrounding spaces, so comparing with the trimmed text is what refuses " 3".
    if (!ok || text.trimmed() != text || text.contains(u'.'))
        return std::nullopt;
    return value;
}

qint64 RouteMatch::id(const QString &name) const
{
    const QString text =
        pathParameters.contains(name) ? pathParameters.value(name) : queryParameters.value(name);
    return parseIdParameter(text).value_or(0);
}

std::optional<int> RouteMatch::optionalNumber(const QString &name) const
{
    if (!queryParameters.contains(name))
        return std::nullopt;
    return parseWholeNumber(queryParameters.value(name));
}

int RouteMatch::tab() const
{
    return optionalNumber(QStringLiteral("tab")).value_or(0);
}

} // namespace zoz::app

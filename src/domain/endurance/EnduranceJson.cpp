/*
 * Turns variant values from rows or decoded maps into optional numbers, JSON text and date-times,
 * and writes date-times back as text. Absent and null values both read as nothing, and only a
 * number of the wrong type raises an error.
 */
#include "domain/endurance/EnduranceJson.h"

#include "platform/text/DateTimeText.h"
#include "platform/Clock.h"

#include <stdexcept>

namespace zoz::endurance::detail {

std::optional<double> number(const QVariantMap &map, const char *key)
{
    const QVariant v = map.value(QString::fromLatin1(key));
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    switch (v.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return v.toDouble();
    default:
        throw std::runtime_error(std::string(key) + " does not hold a number");
    }
}

QString jsonText(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return {};
    const QString text = value.toString();
    return text.trimmed().isEmpty() ? QString() : text;
}

std::optional<QDateTime> dateTime(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    return platform::parseDateTime(value.toString());
}

QString isoText(const std::optional<QDateTime> &when)
{
    // Without a value the current clock time is written.
    return (when ? *when : platform::Clock::now()).toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
}

} // namespace zoz::endurance::detail

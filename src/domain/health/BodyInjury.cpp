/*
 * Converts an injury to and from its JSON object, tolerating absent, null and non-string values
 * when reading.
 */
#include "domain/health/BodyInjury.h"

#include <QJsonValue>

namespace zoz::health {

namespace {
QString textOf(const QJsonObject &object, const char *key, const QString &fallback)
{
    // Only an absent or null value takes the fallback; an empty string is kept. A number is turned
    // into text, 12 into "12".
    const QJsonValue v = object.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull())
        return fallback;
    return v.isString() ? v.toString() : v.toVariant().toString();
}
} // namespace

BodyInjury BodyInjury::fromMap(const QJsonObject &object)
{
    BodyInjury b;
    b.zoneId = textOf(object, "zoneId", QString());
    b.label = textOf(object, "label", QString());
    b.injuryType = textOf(object, "injuryType", QStringLiteral("douleur"));
    const QJsonValue d = object.value(QLatin1String("description"));
    // Keeps "no description" apart from an empty one, which textOf alone would merge.
    if (!d.isUndefined() && !d.isNull())
        b.description = textOf(object, "description", QString());
    return b;
}

QJsonObject BodyInjury::toMap() const
{
    // A missing description is written as null, which fromMap reads back as none.
    return QJsonObject{
        {QStringLiteral("zoneId"), zoneId},
        {QStringLiteral("label"), label},
        {QStringLiteral("injuryType"), injuryType},
        {QStringLiteral("description"), description ? QJsonValue(*description) : QJsonValue()}};
}

} // namespace zoz::health

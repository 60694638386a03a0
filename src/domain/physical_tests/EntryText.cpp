/*
 * Converts between typed text and numbers: parsing trims the text and answers none when it is
 * unusable, formatting drops or keeps the decimals of whole values.
 */
#include "domain/physical_tests/EntryText.h"

#include <cmath>

namespace zoz::physicaltests {

std::optional<double> parseDecimalEntry(const QString &text)
{
    QString t = text.trimmed();
    t.replace(u',', u'.');
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

std::optional<qint64> parseWholeEntry(const QString &text)
{
    bool ok = false;
    const qint64 v = text.trimmed().toLongLong(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

QString formatResultValue(double value)
{
    // The bound keeps the cast within qint64 and turns infinities away; 450.0 gives "450", 4.25
    // takes the line below.
    if (value == std::floor(value) && std::abs(value) < 1e15)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', 15);
}

QString formatDecimalNumber(double value)
{
    const QString text = formatResultValue(value);
    return text.contains(u'.') ? text : text + QStringLiteral(".0");
}

} // namespace zoz::physicaltests

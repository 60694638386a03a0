#include "domain/athletics/RunTime.h"

#include "domain/athletics/PerformanceKeys.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::athletics {

using detail::kCentisecondsPerMinute;

namespace {

// More digits than any time has; keeps the arithmetic far from overflowing.
constexpr qsizetype kMaxDigits = 9;

bool allDigits(QStringView text)
{
    for (QChar c : text) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

qint64 wholeValue(QStringView digits)
{
    qint64 value = 0;
    for (QChar c : digits)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

// The first `places` digits of a fraction as a whole number, rounded half up on the next digit:
// ("4755", 2) gives 48, ("4", 4) gives 4000.
qint64 fractionValue(QStringView digits, qsizetype places)
{
    qint64 value = 0;
    for (qsizetype i = 0; i < places; ++i)
        value = value * 10 + (i < digits.size() ? digits[i].unicode() - u'0' : 0);
    if (digits.size() > places && digits[places] >= u'5')
        ++value;
    return value;
}

// Plain digits with an optional "." and fraction: "45", "45.5", ".5".
struct Decimal
{
    QStringView whole;
    QStringView fraction;
};

std::optional<Decimal> readDecimal(QStringView text)
{
    const qsizetype dot = text.indexOf(u'.');
    const Decimal decimal{dot < 0 ? text : text.left(dot), dot < 0 ? QStringView() : text.mid(dot + 1)};
    if (!allDigits(decimal.whole) || !allDigits(decimal.fraction) || decimal.whole.size() > kMaxDigits)
        return std::nullopt;
    return decimal;
}

double fromCentiseconds(qint64 centiseconds)
{
    return centiseconds / 100.0;
}

// A run lasts less than an hour: more is a slip of the keyboard, not a time.
constexpr qint64 kMaxCentiseconds = 60 * kCentisecondsPerMinute;

std::optional<double> withinAnHour(qint64 centiseconds)
{
    if (centiseconds >= kMaxCentiseconds)
        return std::nullopt;
    return fromCentiseconds(centiseconds);
}

} // namespace

std::optional<double> parseRunTime(const QString &typed)
{
    QString text = typed.trimmed();
    text.replace(u',', u'.');
    if (!std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;

    const qsizetype separators = text.count(u':') + text.count(u'\'');
    if (separators > 1)
        return std::nullopt;
    if (separators == 1) {
        const qsizetype at = std::max(text.indexOf(u':'), text.indexOf(u'\''));
        const QStringView minutes = QStringView(text).left(at);
        const std::optional<Decimal> seconds = readDecimal(QStringView(text).mid(at + 1));
        if (!allDigits(minutes) || minutes.size() > kMaxDigits || !seconds ||
            wholeValue(seconds->whole) >= 60)
            return std::nullopt;
        return withinAnHour(wholeValue(minutes) * kCentisecondsPerMinute + wholeValue(seconds->whole) * 100 +
                            fractionValue(seconds->fraction, 2));
    }

    const std::optional<Decimal> number = readDecimal(text);
    if (!number)
        return std::nullopt;
    const qint64 whole = wholeValue(number->whole);
    if (whole >= 60)
        return withinAnHour(whole * 100 + fractionValue(number->fraction, 2));
    // minutes.seconds: the first two decimals are the seconds, the next two their hundredths.
    const qint64 seconds = fractionValue(number->fraction.left(2), 2);
    if (seconds >= 60)
        return std::nullopt;
    return withinAnHour(whole * kCentisecondsPerMinute + fractionValue(number->fraction, 4));
}

double runValueToSeconds(double value)
{
    if (!(value > 0) || value >= 60)
        return value;
    return detail::runCentiseconds(value) / 100.0;
}

double secondsToMinSec(double seconds)
{
    if (!(seconds > 0))
        return seconds;
    const qint64 centiseconds = detail::hundredths(seconds);
    const qint64 minutes = centiseconds / kCentisecondsPerMinute;
    return (minutes * 10000 + centiseconds % kCentisecondsPerMinute) / 10000.0;
}

std::optional<double> readPerformance(const QString &typed)
{
    if (const std::optional<double> plain = platform::readPlainDecimal(typed))
        return *plain > 0 && std::isfinite(*plain) ? plain : std::nullopt;
    QString text = typed.trimmed();
    if (text.isEmpty())
        return std::nullopt;
    text.replace(u',', u'.');
    std::optional<double> value;
    if (text.contains(u':')) {
        if (const auto seconds = parseRunTime(text))
            value = secondsToMinSec(*seconds);
    } else {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok)
            value = d;
    }
    if (!value || !(*value > 0) || !std::isfinite(*value))
        return std::nullopt;
    return value;
}

} // namespace zoz::athletics

/*
 * Rounds numbers by their decimal digits and reads simple numbers from text, independent of the
 * locale. Both roundings start from the same 15 significant digits written by std::to_chars and
 * look at the first dropped digit, so the text and the number agree; one works on strings, the
 * other on an integer mantissa. A change to the digit count or to the rule must therefore be made
 * in both. The two readers accept a narrow form and report failure for the caller to handle.
 */
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace zoz::platform {

namespace {

// The value as 15 significant decimal digits (what a double holds reliably, so a computed
// 0.75 * 4.3 reads 3.225 as shown, not 3.2249999999999996), as digits and a decimal exponent:
// value = 0.d1d2d3... x 10^exponent.
struct Decimal
{
    bool negative = false;
    std::string digits; // no leading zeros; empty for zero
    int exponent = 0;
};

// Needs a finite value, since the text is split at its exponent. 0.05 is written
// 5.00000000000000e-02 and gives digits "5" with exponent -1.
Decimal shortestDecimal(double value)
{
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    std::string text(buffer, result.ptr);
    Decimal d;
    size_t i = 0;
    if (text[i] == '-') {
        d.negative = true;
        ++i;
    }
    const size_t e = text.find('e');
    std::string mantissa = text.substr(i, e - i);
    const int exp10 = std::stoi(text.substr(e + 1));
    mantissa.erase(std::remove(mantissa.begin(), mantissa.end(), '.'), mantissa.end());
    while (!mantissa.empty() && mantissa.back() == '0')
        mantissa.pop_back();
    // Zero comes back without its sign, so -0.0 formats as plain zero.
    if (mantissa.empty() || mantissa == "0")
        return {};
    d.digits = mantissa;
    d.exponent = exp10 + 1;
    return d;
}

} // namespace

QString formatFixed(double value, int decimals)
{
    if (!std::isfinite(value))
        return QString::number(value);
    decimals = std::max(0, decimals);
    const Decimal d = shortestDecimal(value);
    // Integer and fraction digits of the exact decimal text.
    std::string intPart, fracPart;
    // The decimal point falls before, after or inside the digits: 0.05 splits into 0 and 05, 1200
    // into 1200 and nothing, 12.5 into 12 and 5.
    if (d.digits.empty()) {
        intPart = "0";
    } else if (d.exponent <= 0) {
        intPart = "0";
        fracPart = std::string(size_t(-d.exponent), '0') + d.digits;
    } else if (size_t(d.exponent) >= d.digits.size()) {
        intPart = d.digits + std::string(size_t(d.exponent) - d.digits.size(), '0');
    } else {
        intPart = d.digits.substr(0, size_t(d.exponent));
        fracPart = d.digits.substr(size_t(d.exponent));
    }
    // Must be read before the resize below cuts the digit off.
    const bool roundUp = fracPart.size() > size_t(decimals) && fracPart[size_t(decimals)] >= '5';
    fracPart.resize(size_t(decimals), '0');
    // Joined so that a carry can cross the point: 9.996 at two decimals gives 999, then 000 with a
    // 1 put in front, and comes out as 10.00.
    std::string all = intPart + fracPart;
    if (roundUp) {
        int k = int(all.size()) - 1;
        while (k >= 0) {
            if (all[size_t(k)] == '9') {
                all[size_t(k)] = '0';
                --k;
            } else {
                ++all[size_t(k)];
                break;
            }
        }
        if (k < 0)
            all.insert(all.begin(), '1');
    }
    // Counted from the end, because the carry may have lengthened the integer part.
    const size_t intDigits = all.size() - size_t(decimals);
    std::string out = all.substr(0, intDigits);
    if (decimals > 0)
        out += '.' + all.substr(intDigits);
    // -0.001 at two decimals gives 0.00, not -0.00.
    const bool isZero = out.find_first_not_of("0.") == std::string::npos;
    if (d.negative && !isZero)
        out.insert(out.begin(), '-');
    return QString::fromStdString(out);
}

// As formatFixed(value, decimals).toDouble(), without building the text: the kept digits of the
// 15-digit decimal form, rounded, read back as digits times a power of ten.
double roundHalfAwayFromZero(double value, int decimals)
{
    if (!std::isfinite(value))
        return value;
    decimals = std::max(0, decimals);
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific, 14);
    const char *p = buffer;
    const bool negative = *p == '-';
    if (negative)
        ++p;
    char digits[32];
    int count = 0;
    for (; p < written.ptr && *p != 'e'; ++p) {
        if (*p != '.' && count < int(sizeof digits))
            digits[count++] = *p;
    }
    if (p < written.ptr)
        ++p;
    if (p < written.ptr && *p == '+')
        ++p;
    int exponent = 0;
    std::from_chars(p, written.ptr, exponent);
    // digits[i] weighs 10^(exponent - i); those down to 10^-decimals are kept.
    const long long keep = (long long)exponent + decimals + 1;
    // With keep at 0 the first digit sits just below the last kept place and can still round up:
    // at two decimals 0.006 gives 0.01 and 0.004 gives 0.
    if (keep <= 0 && !(keep == 0 && digits[0] >= '5'))
        return 0.0;
    long long mantissa = 0;
    int power = 0;
    if (keep >= count) {
        for (int i = 0; i < count; ++i)
            mantissa = mantissa * 10 + (digits[i] - '0');
        power = exponent - count + 1;
    } else {
        for (int i = 0; i < keep; ++i)
            mantissa = mantissa * 10 + (digits[i] - '0');
        // 2.625 at two decimals keeps 262, sees the 5 and becomes 263 with power -2.
        if (digits[keep] >= '5')
            ++mantissa;
        power = -decimals;
    }
    if (mantissa == 0)
        return 0.0;
    // Reading 263e-2 back yields the double nearest to 2.63; scaling by a power of ten in floating
    // point could add an error.
    char text[64];
    char *out = text;
    if (negative)
        *out++ = '-';
    out = std::to_chars(out, text + sizeof text, mantissa).ptr;
    *out++ = 'e';
    out = std::to_chars(out, text + sizeof text, power).ptr;
    double result = 0.0;
    std::from_chars(text, out, result);
    return result;
}

// On failure neither at nor value changes.
bool readInteger(QStringView text, qsizetype &at, qint64 &value)
{
    const bool negative = at < text.size() && text[at] == u'-';
    qsizetype end = negative ? at + 1 : at;
    const qsizetype first = end;
    quint64 magnitude = 0;
    while (end < text.size() && text[end] >= u'0' && text[end] <= u'9' && end - first < 19)
        magnitude = magnitude * 10 + (text[end++].unicode() - u'0');
    if (end == first || magnitude > quint64(std::numeric_limits<qint64>::max()) + (negative ? 1 : 0))
        return false;
    // Subtracted as unsigned, since negating the magnitude of -9223372036854775808 as a qint64
    // would overflow.
    value = negative ? qint64(0 - magnitude) : qint64(magnitude);
    at = end;
    return true;
}

std::optional<double> readPlainDecimal(QStringView text)
{
    char bytes[32];
    if (text.isEmpty() || text.size() > qsizetype(sizeof bytes))
        return std::nullopt;
    qsizetype dot = -1;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A mark at either end is refused, so .5 and 5. give none.
        if ((c == u'.' || c == u',') && dot < 0 && i > 0 && i + 1 < text.size()) {
            dot = i;
            bytes[i] = '.';
            continue;
        }
        if (c < u'0' || c > u'9')
            return std::nullopt;
        bytes[i] = char(c);
    }
    double value = 0;
    const auto [end, error] = std::from_chars(bytes, bytes + text.size(), value, std::chars_format::fixed);
    if (error != std::errc() || end != bytes + text.size())
        return std::nullopt;
    return value;
}

} // namespace zoz::platform

#pragma once

#include <QString>

#include <optional>

namespace zoz::physicaltests {

// A typed number, with "," or "." as the decimal point; none when empty or not a number.
std::optional<double> parseDecimalEntry(const QString &text);
// A typed whole number; none when empty or not a whole number.
std::optional<qint64> parseWholeEntry(const QString &text);
// A whole number without decimals (450), any other in its shortest decimal form (4.25).
QString formatResultValue(double value);
// A decimal number with at least one decimal (11.0, 12.25).
QString formatDecimalNumber(double value);

} // namespace zoz::physicaltests

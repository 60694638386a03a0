#pragma once

#include <QList>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

namespace zoz::data {
// The same aliases as the SQL layer's: a row maps column names to values.
using Row = QVariantMap;
using Rows = QList<Row>;
} // namespace zoz::data

namespace zoz::data::rows {

// Strict readers: the column must hold the named kind; anything else fails the operation.
class RowError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

qint64 strictInt(const Row &row, const char *column);
std::optional<qint64> strictOptionalInt(const Row &row, const char *column);
double strictDouble(const Row &row, const char *column); // integer or real
std::optional<double> strictOptionalDouble(const Row &row, const char *column);
QString strictText(const Row &row, const char *column);
std::optional<QString> strictOptionalText(const Row &row, const char *column);

// Tolerant readers: numbers given as text or as the other number kind, null and missing
// columns taking the fallback.
qint64 tolerantInt(const QVariant &value, qint64 fallback = 0);
std::optional<qint64> tolerantOptionalInt(const QVariant &value);
double tolerantDouble(const QVariant &value, double fallback = 0.0);
std::optional<double> tolerantOptionalDouble(const QVariant &value);
QString tolerantText(const QVariant &value, const QString &fallback = {});
// The first of several spellings of a column that the row holds (null when none).
QVariant firstOf(const Row &row, std::initializer_list<const char *> names);

} // namespace zoz::data::rows

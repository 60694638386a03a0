/*
 * Converts single column values for the record readers, in two families. Strict readers find the
 * column by name, throw RowError when it is missing or of the wrong kind, and leave null to the
 * caller in their optional forms. Tolerant readers take a value already looked up and never report
 * a bad one: they convert what they can, else return none or the fallback. In both families the
 * plain form is built on the optional one.
 */
#include "domain/school/RowReaders.h"

#include <cmath>

namespace zoz::data::rows {

namespace {

// Copies the value into the caller's holder and returns a reference to it, so the holder must
// outlive that reference.
const QVariant &require(const Row &row, const char *column, QVariant &holder)
{
    const QString key = QString::fromLatin1(column);
    auto it = row.constFind(key);
    // A missing column is an error even for the optional readers, which catches a query that
    // forgot to select it.
    if (it == row.constEnd())
        throw RowError(std::string("missing column ") + column);
    holder = it.value();
    return holder;
}

[[noreturn]] void wrongKind(const char *column, const char *kind)
{
    throw RowError(std::string("column ") + column + " does not hold " + kind);
}

bool isNull(const QVariant &v)
{
    return !v.isValid() || v.isNull();
}

} // namespace

qint64 strictInt(const Row &row, const char *column)
{
    // Null comes back as none and is refused here; a wrong kind has already thrown inside the
    // optional reader.
    auto v = strictOptionalInt(row, column);
    if (!v)
        wrongKind(column, "an integer");
    return *v;
}

std::optional<qint64> strictOptionalInt(const Row &row, const char *column)
{
    QVariant holder;
    const QVariant &v = require(row, column, holder);
    if (isNull(v))
        return std::nullopt;
    // The stored type is checked before converting, because toLongLong() would otherwise accept
    // text such as "12" or a boolean.
    if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int)
        wrongKind(column, "an integer");
    return v.toLongLong();
}

double strictDouble(const Row &row, const char *column)
{
    auto v = strictOptionalDouble(row, column);
    if (!v)
        wrongKind(column, "a number");
    return *v;
}

std::optional<double> strictOptionalDouble(const Row &row, const char *column)
{
    QVariant holder;
    const QVariant &v = require(row, column, holder);
    if (isNull(v))
        return std::nullopt;
    // Whole numbers pass too, since a real value such as 3 may arrive as an integer.
    if (v.typeId() != QMetaType::LongLong && v.typeId() != QMetaType::Int && v.typeId() != QMetaType::Double)
        wrongKind(column, "a number");
    return v.toDouble();
}

QString strictText(const Row &row, const char *column)
{
    auto v = strictOptionalText(row, column);
    if (!v)
        wrongKind(column, "text");
    return *v;
}

std::optional<QString> strictOptionalText(const Row &row, const char *column)
{
    QVariant holder;
    const QVariant &v = require(row, column, holder);
    if (isNull(v))
        return std::nullopt;
    if (v.typeId() != QMetaType::QString)
        wrongKind(column, "text");
    return v.toString();
}

// Tries the value's own kind first, then its text. Infinite and not-a-number values give none, as
// does text that is no number.
std::optional<qint64> tolerantOptionalInt(const QVariant &value)
{
    if (isNull(value))
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Bool:
        return value.toLongLong();
    case QMetaType::Double: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        // Drops the fraction towards zero: 2.9 gives 2 and -2.9 gives -2.
        return qint64(d);
    }
    default: {
        const QString text = value.toString().trimmed();
        bool ok = false;
        // Whole numbers are tried first so that large ones keep all their digits, which a double
        // would round.
        const qint64 i = text.toLongLong(&ok);
        if (ok)
            return i;
        // A decimal comma is read as a point: "12,5" becomes 12.5 and then 12.
        const double d = QString(text).replace(u',', u'.').toDouble(&ok);
        if (ok && std::isfinite(d))
            return qint64(d);
        return std::nullopt;
    }
    }
}

qint64 tolerantInt(const QVariant &value, qint64 fallback)
{
    return tolerantOptionalInt(value).value_or(fallback);
}

std::optional<double> tolerantOptionalDouble(const QVariant &value)
{
    if (isNull(value))
        return std::nullopt;
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Double:
    case QMetaType::Bool: {
        const double d = value.toDouble();
        if (!std::isfinite(d))
            return std::nullopt;
        return d;
    }
    default: {
        bool ok = false;
        // Accepts a decimal comma, so "12,5" gives 12.5; the finite check below also refuses text
        // such as "nan".
        const double d = value.toString().trimmed().replace(u',', u'.').toDouble(&ok);
        if (ok && std::isfinite(d))
            return d;
        return std::nullopt;
    }
    }
}

double tolerantDouble(const QVariant &value, double fallback)
{
    return tolerantOptionalDouble(value).value_or(fallback);
}

QString tolerantText(const QVariant &value, const QString &fallback)
{
    if (isNull(value))
        return fallback;
    return value.toString();
}

QVariant firstOf(const Row &row, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        auto it = row.constFind(QString::fromLatin1(name));
        // A column that is present but null is passed over, so a later spelling with a value wins.
        if (it != row.constEnd() && !isNull(it.value()))
            return it.value();
    }
    return {};
}

} // namespace zoz::data::rows

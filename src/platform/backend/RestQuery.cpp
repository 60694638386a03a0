/*
 * Collects the parts of a table query and joins them into URL parameters. Each call that takes a
 * name runs it through check(), and one bad name marks the query invalid for good; queryString()
 * still builds its text then, so isValid() has to be asked before sending. Names are written as
 * they are, and only filter values are percent-encoded.
 */
#include "platform/backend/RestQuery.h"

#include <QRegularExpression>
#include <QUrl>

namespace zoz::platform::backend {

namespace {

bool isIdentifier(const QString &name)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]{0,62}$"));
    return re.match(name).hasMatch();
}

QString valueText(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Double:
    case QMetaType::Float:
        // 17 significant digits are enough to read back the same double: 0.1 goes out as
        // 0.10000000000000001.
        return QString::number(value.toDouble(), 'g', 17);
    default:
        return value.toString();
    }
}

QString encoded(const QString &text)
{
    // Characters such as "&" and "=" are escaped, so a value cannot end its parameter or start
    // another; "%ball%" becomes "%25ball%25".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace

RestQuery::RestQuery(const QString &table)
    : m_table(table)
{
    check(table);
}

void RestQuery::check(const QString &name)
{
    if (!isIdentifier(name))
        m_valid = false;
}

RestQuery &RestQuery::select(const QStringList &columns)
{
    for (const QString &c : columns)
        check(c);
    m_columns = columns;
    return *this;
}

RestQuery &RestQuery::eq(const QString &column, const QVariant &value)
{
    check(column);
    m_filters.append({column, QStringLiteral("eq.") + valueText(value)});
    return *this;
}

RestQuery &RestQuery::ilike(const QString &column, const QString &pattern)
{
    check(column);
    // The pattern is passed on as given, so a caller that wants a literal "%" or "_" must escape
    // it first.
    m_filters.append({column, QStringLiteral("ilike.") + pattern});
    return *this;
}

RestQuery &RestQuery::order(const QString &column, bool ascending, Nulls nulls)
{
    check(column);
    QString term = column + (ascending ? QStringLiteral(".asc") : QStringLiteral(".desc"));
    if (nulls == Nulls::First)
        term += QStringLiteral(".nullsfirst");
    else if (nulls == Nulls::Last)
        term += QStringLiteral(".nullslast");
    m_orders.append(term);
    return *this;
}

RestQuery &RestQuery::limit(int count)
{
    // A negative count becomes 0, which asks for no rows, because -1 in m_limit stands for no
    // limit. limit() and range() share this field, so the later call wins.
    m_limit = qMax(0, count);
    return *this;
}

RestQuery &RestQuery::range(int from, int to)
{
    m_offset = qMax(0, from);
    // Uses the clamped offset: range(50, 99) gives offset 50 and limit 50, range(-5, 9) gives 0
    // and 10, and a "to" below "from" gives limit 0.
    m_limit = qMax(0, to - m_offset + 1);
    return *this;
}

bool RestQuery::isValid() const
{
    return m_valid;
}

QString RestQuery::queryString() const
{
    QStringList parts;
    // The example in the header gives
    // select=*&is_available=eq.true&title=ilike.%25ball%25&order=sort_order.asc,title.asc&limit=50,
    // with no offset since it is 0.
    parts.append(QStringLiteral("select=") +
                 (m_columns.isEmpty() ? QStringLiteral("*") : m_columns.join(u',')));
    for (const auto &[column, value] : m_filters)
        parts.append(column + u'=' + encoded(value));
    if (!m_orders.isEmpty())
        parts.append(QStringLiteral("order=") + m_orders.join(u','));
    if (m_offset > 0)
        parts.append(QStringLiteral("offset=") + QString::number(m_offset));
    if (m_limit >= 0)
        parts.append(QStringLiteral("limit=") + QString::number(m_limit));
    return parts.join(u'&');
}

} // namespace zoz::platform::backend

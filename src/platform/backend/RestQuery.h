#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

namespace zoz::platform::backend {

// A select on one table of the hosted backend:
//   RestQuery(u"store_items"_s).eq(u"is_available"_s, true).ilike(u"title"_s, u"%ball%"_s)
//       .order(u"sort_order"_s).order(u"title"_s).range(0, 49)
// Table and column names come from code and must be plain identifiers; values may come from
// anywhere: they travel percent-encoded and are only ever compared, never read as syntax.
class RestQuery
{
public:
    enum class Nulls { Default, First, Last };

    explicit RestQuery(const QString &table);

    RestQuery &select(const QStringList &columns);
    // Equality; a bool is sent as true/false, a number with "." as its decimal point.
    RestQuery &eq(const QString &column, const QVariant &value);
    // Case-insensitive pattern: "%" any text, "_" one character, "\" escapes the next one.
    RestQuery &ilike(const QString &column, const QString &pattern);
    RestQuery &order(const QString &column, bool ascending = true, Nulls nulls = Nulls::Default);
    RestQuery &limit(int count);
    // Rows from..to, both included, counted from 0.
    RestQuery &range(int from, int to);

    QString table() const { return m_table; }
    // False when a table or column name is not a plain identifier.
    bool isValid() const;
    // The query part of the URL, percent-encoded.
    QString queryString() const;

private:
    QString m_table;
    QStringList m_columns;
    QList<std::pair<QString, QString>> m_filters; // column, "op.value"
    QStringList m_orders;
    int m_limit = -1;
    int m_offset = 0;
    bool m_valid = true;

    void check(const QString &name);
};

} // namespace zoz::platform::backend

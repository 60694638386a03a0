#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace zoz::server {

enum class ColumnType { Integer, Number, Text, Boolean, Timestamp };

struct ColumnDef
{
    QString name;
    ColumnType type;
    QString constraint; // SQL after the type: key, default, NOT NULL (constant text of ours)
    // Filled by the server alone (its key, its clock, its default): a value sent in a request
    // is ignored.
    bool setByServer = false;
};

// A table reachable under /rest/v1/. Tables and columns come only from this fixed list, so a
// name from a request reaches SQL text only after it was found here.
struct TableDef
{
    QString name;
    QList<ColumnDef> columns;
    // Rows belong to the user named in this column: each user reads only their own rows and
    // inserts only rows for themselves. Empty: everyone reads every row.
    QString ownerColumn;
    bool insertable = false;

    const ColumnDef *column(const QString &columnName) const;
    QStringList columnNames() const;
    QString createSql() const;
};

const QList<TableDef> &restTables();
const TableDef *findRestTable(const QString &name);

} // namespace zoz::server

/*
 * Answers small counting questions about a database the caller passes in, each with one scalar
 * query.
 */
#include "account/AccountQueries.h"

#include "data/sql/Database.h"
#include "data/sql/SqlError.h"

namespace zoz::account {

qint64 rowCountOf(data::Database &db, const QStringList &tables)
{
    QStringList counts;
    for (const QString &table : tables) {
        // A table name cannot be bound as a parameter, so it is checked before it is pasted into
        // the SQL.
        if (!data::Database::isPlainIdentifier(table))
            throw data::SqlError(QStringLiteral("not a table name: ") + table);
        counts << QStringLiteral("(SELECT COUNT(*) FROM %1)").arg(table);
    }
    // Tables a and b give "SELECT (SELECT COUNT(*) FROM a) + (SELECT COUNT(*) FROM b) AS cnt"; the
    // list must name at least one table.
    return db
        .scalar(QStringLiteral("SELECT ") + counts.join(QStringLiteral(" + ")) + QStringLiteral(" AS cnt"))
        .toLongLong();
}

bool hasTable(data::Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                     {table})
               .toLongLong() != 0;
}

int classroomCount(data::Database &db)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM classroom")).toInt();
}

} // namespace zoz::account

#include "association/AssociationQueries.h"

#include "data/sql/Database.h"

namespace zoz::association {

QMap<qint64, QString> classNames(data::Database &db)
{
    QMap<qint64, QString> out;
    for (const data::Row &row : db.query(QStringLiteral("SELECT id, name FROM classroom")))
        out.insert(row.value(QStringLiteral("id")).toLongLong(),
                   row.value(QStringLiteral("name")).toString());
    return out;
}

} // namespace zoz::association

#pragma once

#include <QString>
#include <QStringList>

namespace zoz::data {
class Database;
}

namespace zoz::account {

// The reads the account runs on a database, its own or a copy. Each throws data::SqlError.

// The rows of the tables named (names from code), summed in one read.
qint64 rowCountOf(data::Database &db, const QStringList &tables);
// Whether the database holds a table of that name.
bool hasTable(data::Database &db, const QString &table);
// The number of classes, archived ones included.
int classroomCount(data::Database &db);

} // namespace zoz::account

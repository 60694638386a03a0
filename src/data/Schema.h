#pragma once

#include <QString>
#include <QStringList>

namespace zoz::data::schema {

// The schema script run at every open: 39 tables and 6 indexes, separated by ";".
QString script();

// Definitions shared by the script and the migrations ("CREATE ... IF NOT EXISTS").
QString createTable(const QString &table);
// The definition of the session table under another name (used to rebuild it).
QString sessionTableDefinition(const QString &name);
QString createClassroomCustomGroupMember();
QString createCourseDureeCycleConfigWithoutLateColumns();
QString createCourseDureeLevelConfig();
// The pool's lookup indexes, made by the migrations and by the import when it re-creates the
// table: the code as the import compares it, for rows that do not hold it so (untrimmed or in
// lower case; rows that do are found by the code's own index), and the name in a class.
QStringList createPoolLookupIndexes();

// The tables of the script, in order.
QStringList scriptTables();
QStringList scriptIndexes();

} // namespace zoz::data::schema

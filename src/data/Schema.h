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

// The tables of the script, in order.
QStringList scriptTables();
QStringList scriptIndexes();

} // namespace zoz::data::schema

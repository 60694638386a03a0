#pragma once

#include <QString>

namespace zoz::data {

class Database;

// The set-up run at every open: schema, migrations and built-in defaults. Every step is
// harmless when already applied.
namespace setup {

void createSchema(Database &db);
// What every open runs: the layout version, then the schema and migrations.
void bringUpToDate(Database &db);
void runMigrations(Database &db);
// Brings values an older release or a restored copy stored in other forms ("m", "Fille", "tc")
// to the forms the schema checks, in one transaction; an unreadable value is left as it is and
// no row is deleted.
void normalizeStoredForms(Database &db);
void ensureClassroomColorColumns(Database &db);
void ensureDefaultPenaltyConfig(Database &db);
// Makes today's school year exist and be active; returns its id.
qint64 ensureActiveSchoolYear(Database &db);

} // namespace setup
} // namespace zoz::data

/*
 * Brings an older SQLite file to the current tables, indexes, stored values and default rows each
 * time it is opened. bringUpToDate reads the layout version, then runs createSchema, which
 * executes the schema script and passes the same handle through the migrations, the value
 * clean-up, the default deductions and the current school year. The migrations keep no record of
 * having run: they look at the file itself, or rely on IF NOT EXISTS or an ignored error, so a new
 * one must be repeatable too. Their order counts, since later ones query tables made by earlier
 * ones.
 */
#include "data/DatabaseSetup.h"

#include "data/DependentTables.h"
#include "domain/school/PenaltyDefaults.h"
#include "data/Schema.h"
#include "domain/school/SchoolLevel.h"
#include "domain/school/SchoolYearRules.h"
#include "data/sql/Database.h"
#include "data/sql/SqlError.h"
#include "platform/Log.h"

#include <QSet>

namespace zoz::data::setup {

namespace {

using platform::Log;

// sqlite_master keeps the CREATE statement as text, so a caller can look for a CHECK clause in it.
// Such a search depends on the exact spelling and spacing of the stored statement.
QString tableSql(Database &db, const QString &table)
{
    return db
        .scalar(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"), {table})
        .toString();
}

bool tableExists(Database &db, const QString &table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = ?"),
                     {table})
               .toLongLong() > 0;
}

// A step with its own guard: its failure is the normal case on a current file (a column that
// already exists) and is ignored.
void alone(Database &db, const QString &sql)
{
    // A missing table or a mistyped statement passes just as silently, so only steps whose failure
    // may go unseen belong here.
    try {
        db.execute(sql);
    } catch (const SqlError &) {
    }
}

// SQLite has no IF NOT EXISTS for ADD COLUMN, so the duplicate column error stands in for the
// test. Names cannot be bound as parameters: table and columnDef go into the statement as they are
// and must be fixed text.
void addColumn(Database &db, const QString &table, const QString &columnDef)
{
    alone(db, QStringLiteral("ALTER TABLE ") + table + QStringLiteral(" ADD COLUMN ") + columnDef);
}

// Both sides of each copy name these columns, so their order in the old table does not matter. A
// column missing from this list would lose its values in a rebuild.
const QString kSessionColumns = QStringLiteral("id, cycle_id, session_number, date, notes, created_at");

// Brings a session table that still checks 1..10 to 1..12 without losing a row: foreign keys off so
// dropping the old table deletes no roll call, the whole rebuild in one transaction. A copy left
// beside the table by an interrupted rebuild of an older release is finished or undone first.
void rebuildSessionTable(Database &db)
{
    const bool leftover = tableExists(db, QStringLiteral("session_new"));
    const bool needsRebuild = tableSql(db, QStringLiteral("session")).contains(u"BETWEEN 1 AND 10");
    if (!leftover && !needsRebuild)
        return;
    // PRAGMA foreign_keys is ignored inside a transaction; the open step, run outside one, does it.
    if (db.inTransaction())
        return;
    if (needsRebuild)
        Log::line(QStringLiteral("Migrating session table CHECK constraint to 1..12..."));

    db.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
    try {
        db.transaction([&](Database &tx) {
            if (leftover) {
                // With 0 rows in session and 240 in session_new, the 240 are copied back. If
                // session holds a row, its content is the one that counts and the copy is only
                // dropped.
                const qint64 kept = tx.scalar(QStringLiteral("SELECT count(*) FROM session")).toLongLong();
                const qint64 copied =
                    tx.scalar(QStringLiteral("SELECT count(*) FROM session_new")).toLongLong();
                // The old table was dropped before the rename: its rows live only in the copy.
                if (kept == 0 && copied > 0)
                    tx.execute(QStringLiteral("INSERT INTO session (") + kSessionColumns +
                               QStringLiteral(") SELECT ") + kSessionColumns +
                               QStringLiteral(" FROM session_new"));
                // The name must be free again before the rebuild below creates its own
                // session_new.
                tx.execute(QStringLiteral("DROP TABLE session_new"));
            }
            // Asked again inside, because a leftover can lie beside a table that no longer has the
            // old check.
            if (tableSql(tx, QStringLiteral("session")).contains(u"BETWEEN 1 AND 10")) {
                tx.execute(schema::sessionTableDefinition(QStringLiteral("session_new")));
                tx.execute(QStringLiteral("INSERT INTO session_new (") + kSessionColumns +
                           QStringLiteral(") SELECT ") + kSessionColumns + QStringLiteral(" FROM session"));
                // The old table goes only once its rows are in the new one, and its name must be
                // free for the rename.
                tx.execute(QStringLiteral("DROP TABLE session"));
                tx.execute(QStringLiteral("ALTER TABLE session_new RENAME TO session"));
                // Dropping the old table dropped its indexes too.
                tx.execute(
                    QStringLiteral("CREATE INDEX IF NOT EXISTS idx_session_cycle ON session(cycle_id)"));
            }
        });
    } catch (const SqlError &e) {
        Log::line(QStringLiteral("Error migrating session table constraint: ") + e.message());
    }
    // Runs after success and after an SqlError, which is why the catch above does not rethrow: the
    // connection would otherwise go on without its foreign key checks.
    db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
}

const QString kMeasurementColumns =
    QStringLiteral("id, student_id, height_cm, weight_kg, bmi, bmi_category, measured_date");

// Lets a measurement row hold an unknown height, weight or BMI. Nothing references the table, so
// the copy, drop and rename run in one transaction with the foreign keys on.
void relaxMeasurementColumns(Database &db)
{
    // Tests the constraint itself and not a version: one NOT NULL column among the three is enough
    // for a rebuild, and a table where all three accept NULL is left alone.
    const auto strict = [](Database &on) {
        return on.scalar(
                     QStringLiteral("SELECT COUNT(*) FROM pragma_table_info('student_anthropometry') "
                                    "WHERE \"notnull\" = 1 AND name IN ('height_cm', 'weight_kg', 'bmi')"))
                   .toLongLong() > 0;
    };
    if (!strict(db))
        return;
    Log::line(QStringLiteral("Migrating student_anthropometry to optional measures..."));
    db.transaction([&](Database &tx) {
        if (!strict(tx))
            return;
        tx.execute(QStringLiteral("DROP TABLE IF EXISTS student_anthropometry_new"));
        // The current definition is reused under a temporary name by replacing the table name and
        // its bracket in the text. The match is literal, so it depends on the single space that
        // schema::createTable puts between them.
        tx.execute(schema::createTable(QStringLiteral("student_anthropometry"))
                       .replace(QStringLiteral("student_anthropometry ("),
                                QStringLiteral("student_anthropometry_new (")));
        tx.execute(QStringLiteral("INSERT INTO student_anthropometry_new (") + kMeasurementColumns +
                   QStringLiteral(") SELECT ") + kMeasurementColumns +
                   QStringLiteral(" FROM student_anthropometry"));
        tx.execute(QStringLiteral("DROP TABLE student_anthropometry"));
        tx.execute(QStringLiteral("ALTER TABLE student_anthropometry_new RENAME TO student_anthropometry"));
    });
}

// A value without a single digit becomes NULL, such as 'N/A' or an empty string, while '2011' has
// digits and stays. The table name is pasted into the statement, so it must be fixed text.
void clearImplausibleBirthDates(Database &db, const QString &table)
{
    db.execute(QStringLiteral("UPDATE ") + table +
               QStringLiteral(" SET birth_date = NULL WHERE birth_date IS NOT NULL AND ("
                              "birth_date NOT GLOB '*[0-9]*' OR birth_date = 'N/A' OR birth_date = '')"));
}

} // namespace

void createSchema(Database &db)
{
    // SQLite keeps this setting per connection and not in the file, so it has to be set again
    // after each open.
    db.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    // The script is cut at every semicolon, so it cannot hold one inside a literal, a comment or a
    // trigger body. A failing piece is logged and the next ones still run.
    const QStringList pieces = schema::script().split(u';');
    for (const QString &piece : pieces) {
        if (piece.trimmed().isEmpty())
            continue;
        try {
            db.execute(piece);
        } catch (const SqlError &e) {
            Log::line(QStringLiteral("Schema initialization warning: ") + e.message());
        }
    }
    // Runs after the script, so that a table missing from an old file exists before a migration
    // alters it.
    runMigrations(db);
    normalizeStoredForms(db);
    ensureDefaultPenaltyConfig(db);
    ensureActiveSchoolYear(db);
}

void bringUpToDate(Database &db)
{
    const qint64 version = db.scalar(QStringLiteral("PRAGMA user_version")).toLongLong();
    if (version != 1) {
        // For a file at version 0, the new layout and its number land together: user_version is
        // part of the transaction, so a failure leaves it at 0 and the next open starts over.
        db.transaction(
            [&](Database &tx) {
                if (version == 0) {
                    createSchema(tx);
                    ensureClassroomColorColumns(tx);
                }
                tx.execute(QStringLiteral("PRAGMA user_version = 1"));
            },
            true);
    }
    createSchema(db);
    ensureClassroomColorColumns(db);
}

void runMigrations(Database &db)
{
    // 1
    try {
        rebuildSessionTable(db);
    } catch (const SqlError &e) {
        Log::line(QStringLiteral("Error migrating session table constraint: ") + e.message());
    }
    // 2-9
    addColumn(db, QStringLiteral("student"), QStringLiteral("parent_phone TEXT"));
    addColumn(db, QStringLiteral("student"), QStringLiteral("is_exempted INTEGER DEFAULT 0"));
    addColumn(db, QStringLiteral("athletics_bareme"), QStringLiteral("gender TEXT DEFAULT 'M'"));
    alone(db, schema::createTable(QStringLiteral("cycle_level_legend")));
    addColumn(db, QStringLiteral("assessment_criterion"), QStringLiteral("school_level TEXT DEFAULT 'TC'"));
    addColumn(db, QStringLiteral("class_observation"), QStringLiteral("cycle_id INTEGER"));
    addColumn(db, QStringLiteral("class_observation"), QStringLiteral("type TEXT DEFAULT 'observation'"));
    addColumn(db, QStringLiteral("classroom"), QStringLiteral("color TEXT DEFAULT '#2563EB'"));
    // 10
    try {
        db.execute(schema::createClassroomCustomGroupMember());
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_custom_group_class ON "
                                  "classroom_custom_group_member(classroom_id)"));
    } catch (const SqlError &e) {
        Log::line(QStringLiteral("Error creating classroom_custom_group_member table: ") + e.message());
    }
    // 11-12
    alone(db, schema::createTable(QStringLiteral("athletics_diagnostic_eval")));
    alone(db, schema::createTable(QStringLiteral("class_physical_config")));
    // 13
    try {
        db.execute(schema::createTable(QStringLiteral("custom_athletics_bareme")));
        db.execute(schema::createTable(QStringLiteral("custom_bareme_interval")));
    } catch (const SqlError &) {
    }
    // 14
    try {
        db.execute(schema::createTable(QStringLiteral("gym_diagnostic_eval")));
        db.execute(schema::createTable(QStringLiteral("gym_routine_eval")));
        db.execute(schema::createTable(QStringLiteral("gym_cycle_config")));
        // The four late columns then come from addColumn, whether the table was just made or dates
        // from before them.
        db.execute(schema::createCourseDureeCycleConfigWithoutLateColumns());
        const QString config = QStringLiteral("course_duree_cycle_config");
        addColumn(db, config, QStringLiteral("stop_penalty_per_stop REAL DEFAULT 1.0"));
        addColumn(db, config, QStringLiteral("max_stops_score REAL DEFAULT 4.0"));
        addColumn(db, config, QStringLiteral("regularity_method TEXT DEFAULT 'manual_thresholds'"));
        addColumn(db, config, QStringLiteral("profile_scores_json TEXT"));
        db.execute(schema::createTable(QStringLiteral("course_duree_eval")));
    } catch (const SqlError &) {
    }
    // 15-17
    try {
        db.execute(schema::createTable(QStringLiteral("student_medical_record")));
        db.execute(QStringLiteral("CREATE INDEX IF NOT EXISTS idx_medical_record_student ON "
                                  "student_medical_record(student_id)"));
    } catch (const SqlError &) {
    }
    addColumn(db, QStringLiteral("student_medical_record"),
              QStringLiteral("has_medical_certificate INTEGER DEFAULT 0"));
    addColumn(db, QStringLiteral("student_medical_record"), QStringLiteral("certificate_path TEXT"));
    // 18
    ensureClassroomColorColumns(db);
    // 19
    try {
        db.execute(schema::createTable(QStringLiteral("ass_student_pool")));
        db.execute(QStringLiteral("CREATE UNIQUE INDEX IF NOT EXISTS idx_ass_pool_massar ON "
                                  "ass_student_pool(massar_code)"));
    } catch (const SqlError &) {
    }
    // 20: only values that cannot be dates; real birth dates (1 January included) are kept.
    try {
        clearImplausibleBirthDates(db, QStringLiteral("student"));
        clearImplausibleBirthDates(db, QStringLiteral("ass_student_pool"));
    } catch (const SqlError &) {
    }
    // 21
    alone(db,
          QStringLiteral(
              "UPDATE physical_tests SET unit = 'cm', th1 = 400.0, th2 = 600.0, th3 = 800.0, th4 = 801.0, "
              "test_description = 'Lancer explosif du médecine-ball à deux mains vers l''avant. "
              "Score = distance (cm).' WHERE test_code = 'PWR_MB_THROW' AND (unit IS NULL OR unit <> 'cm')"));
    // 22: an empty class cycle goes, with what hangs on it; one holding any mark or roll call stays.
    try {
        // The condition names every mark and roll call table of a cycle, so this step stays after
        // the ones that create them. A missing table makes the query fail, and nothing is removed.
        const Rows empty =
            db.query(QStringLiteral("SELECT id FROM cycle WHERE sport_name = 'EPS Général' AND "
                                    "classroom_id IS NOT NULL AND ") +
                     dependents::holdsNoMarkOrRollCall());
        if (!empty.isEmpty()) {
            db.transaction([&](Database &tx) {
                for (const Row &row : empty) {
                    const QVariant id = row.value(QStringLiteral("id"));
                    // Dependents go before the cycle, since some are found through rows that
                    // belong to it. removeDependents itself does not touch the observations noted
                    // under the cycle.
                    dependents::removeDependents(tx, dependents::Owner::Cycle, QStringLiteral("?"), {id});
                    tx.remove(QStringLiteral("cycle"), QStringLiteral("id = ?"), {id});
                }
            });
        }
    } catch (const SqlError &) {
    }
    // 23: what a routine's mark is made of; rows stored before keep NULL and are read from their
    // labels.
    const QString routines = QStringLiteral("gym_routine_eval");
    addColumn(db, routines, QStringLiteral("performed_classes TEXT"));
    addColumn(db, routines, QStringLiteral("families_covered TEXT"));
    addColumn(db, routines, QStringLiteral("series_bonus REAL"));
    addColumn(db, routines, QStringLiteral("execution_mode TEXT"));
    // 24
    try {
        // Must come before step 27: a rebuild drops the table together with its indexes, and the
        // student and date index is created there.
        relaxMeasurementColumns(db);
    } catch (const SqlError &e) {
        Log::line(QStringLiteral("Error migrating student_anthropometry: ") + e.message());
    }
    // 25: the level settings of endurance runs, made before their first use, so that every file
    // of the program, used or not, has the same tables.
    alone(db, schema::createTable(QStringLiteral("course_duree_level_config")));
    // 26: which screen saved a class's groups, asked before another one replaces them.
    addColumn(db, QStringLiteral("classroom_custom_group_member"), QStringLiteral("group_source TEXT"));
    // 27: a student's rows of one day, found without reading the whole table; the pool's lookups
    // (an earlier form of its code index held every row).
    alone(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_anthropometry_student_date ON "
                             "student_anthropometry(student_id, measured_date)"));
    alone(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_test_results_student_date ON "
                             "student_test_results(student_id, measured_date)"));
    alone(db, QStringLiteral("DROP INDEX IF EXISTS idx_ass_pool_massar_key"));
    for (const QString &index : schema::createPoolLookupIndexes())
        alone(db, index);
    // 28: one class's cycles, slots and observations, found without reading the school's.
    alone(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_cycle_classroom ON cycle(classroom_id)"));
    alone(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_class_schedule_classroom ON "
                             "class_schedule(classroom_id)"));
    alone(db, QStringLiteral("CREATE INDEX IF NOT EXISTS idx_class_observation_classroom ON "
                             "class_observation(classroom_id)"));
}

void normalizeStoredForms(Database &db)
{
    try {
        db.transaction([](Database &tx) {
            // NULL and the two valid forms are filtered out here, so a file already in the current
            // forms yields no row and no write.
            const Rows genders = tx.query(QStringLiteral(
                "SELECT id, gender FROM student WHERE gender IS NOT NULL AND gender NOT IN ('M', 'F')"));
            for (const Row &row : genders) {
                const QString raw = row.value(QStringLiteral("gender")).toString();
                const std::optional<QString> gender = normalizeGender(raw);
                // A value of two spaces in which normalizeGender finds nothing passes this test
                // and is stored as NULL.
                if (!gender && !raw.trimmed().isEmpty())
                    continue; // unreadable: kept as it is
                tx.execute(QStringLiteral("UPDATE student SET gender = ? WHERE id = ?"),
                           {gender ? QVariant(*gender) : QVariant(), row.value(QStringLiteral("id"))});
            }
            const Rows levels = tx.query(QStringLiteral("SELECT id, level FROM classroom WHERE level NOT IN "
                                                        "('1AC', '2AC', '3AC', 'TC', '1BAC', '2BAC')"));
            for (const Row &row : levels) {
                // A level that cannot be read stays as stored. A NULL level is not even selected,
                // because NULL NOT IN (...) is not true in SQL.
                if (const auto level = normalizeLevel(row.value(QStringLiteral("level")).toString()))
                    tx.execute(QStringLiteral("UPDATE classroom SET level = ? WHERE id = ?"),
                               {*level, row.value(QStringLiteral("id"))});
            }
        });
    } catch (const SqlError &e) {
        Log::line(QStringLiteral("Error normalizing stored values: ") + e.message());
    }
}

void ensureClassroomColorColumns(Database &db)
{
    try {
        const Rows info = db.query(QStringLiteral("PRAGMA table_info(classroom);"));
        if (info.isEmpty())
            return;
        QSet<QString> names;
        for (const Row &row : info) {
            const QString name = row.value(QStringLiteral("name")).toString();
            // SQLite compares column names without regard to case, so Color and color must count
            // as one here.
            if (!name.isEmpty())
                names.insert(name.toLower());
        }
        if (!names.contains(QStringLiteral("color")))
            db.execute(QStringLiteral("ALTER TABLE classroom ADD COLUMN color TEXT DEFAULT '#2563EB'"));
        if (!names.contains(QStringLiteral("color_hex")))
            db.execute(QStringLiteral("ALTER TABLE classroom ADD COLUMN color_hex TEXT"));
        // Fills only what is empty: color '#2563EB' with color_hex NULL gives '#2563EB' in both,
        // while a color_hex already set stays, even if it differs from color.
        db.execute(QStringLiteral("UPDATE classroom SET color_hex = color WHERE (color_hex IS NULL OR "
                                  "color_hex = '') AND color IS NOT NULL;"));
    } catch (const SqlError &e) {
        Log::line(QStringLiteral("Error ensuring classroom color columns: ") + e.message());
    }
}

void ensureDefaultPenaltyConfig(Database &db)
{
    // The row count is a cheap first test: with fewer rows than default pairs, at least one pair
    // is missing and the second query is not needed.
    const qint64 present = db.scalar(QStringLiteral("SELECT count(*) FROM penalty_config")).toLongLong();
    const auto &scale = defaultPenaltyScale();
    // A teacher's own deductions are never changed; only missing rows come back.
    const QString sql =
        QStringLiteral("INSERT INTO penalty_config (level, state_code, deduction_value) SELECT ?, ?, ? "
                       "WHERE NOT EXISTS (SELECT 1 FROM penalty_config WHERE level = ? AND state_code = ?)");
    if (present >= scale.size()) {
        // Fast path on a current file: every default pair is there.
        const qint64 pairs =
            db.scalar(QStringLiteral("SELECT count(DISTINCT level || '|' || state_code) FROM penalty_config "
                                     "WHERE state_code IN ('P','A','M','R','ST','SD','AV')"))
                .toLongLong();
        if (pairs >= scale.size())
            return;
    }
    // The five values fill the three inserted columns, then the level and code of the NOT EXISTS
    // test. A pair whose row is there inserts nothing, whatever deduction it holds.
    db.transaction([&](Database &tx) {
        for (const DefaultDeduction &d : scale)
            tx.execute(sql, {d.level, d.stateCode, d.deduction, d.level, d.stateCode});
    });
}

// Looks up the label of the current school year and returns at once, without opening a
// transaction, when that year is already active. Otherwise the year is inserted or reactivated. An
// SqlError is not caught here and reaches the caller.
qint64 ensureActiveSchoolYear(Database &db)
{
    const QString label = currentSchoolYearLabel();
    const QString find = QStringLiteral("SELECT id, is_active FROM school_year WHERE label = ? LIMIT 1");
    const Rows found = db.query(find, {label});
    if (!found.isEmpty() && found.first().value(QStringLiteral("is_active")).toInt() == 1)
        return found.first().value(QStringLiteral("id")).toLongLong();

    // The switch to a new school year lands whole or not at all.
    qint64 id = -1;
    db.transaction([&](Database &tx) {
        // Searched again inside the transaction, so the choice between insert and update rests on
        // what the file holds at that point and not on the earlier read.
        const Rows rows = tx.query(find, {label});
        if (rows.isEmpty()) {
            // All years are switched off before the new one is inserted as active, which leaves it
            // the only active year.
            tx.execute(QStringLiteral("UPDATE school_year SET is_active = 0"));
            id = tx.insert(QStringLiteral("school_year"),
                           {{QStringLiteral("label"), label}, {QStringLiteral("is_active"), 1}});
            return;
        }
        id = rows.first().value(QStringLiteral("id")).toLongLong();
        if (rows.first().value(QStringLiteral("is_active")).toInt() != 1) {
            tx.execute(QStringLiteral("UPDATE school_year SET is_active = 0"));
            tx.execute(QStringLiteral("UPDATE school_year SET is_active = 1 WHERE id = ?"), {id});
        }
    });
    return id;
}

} // namespace zoz::data::setup

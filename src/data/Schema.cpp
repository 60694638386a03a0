/*
 * Holds the table and index definitions of the SQLite database and builds SQL text from them; it
 * executes nothing, so running the statements is the caller's part. script() joins the tables of
 * kTables and then the indexes of kIndexes, while createTable() gives the statement of a single
 * table by name. Each CREATE TABLE text passes through definition() and says IF NOT EXISTS, so
 * running it on an existing file leaves a table as it stands and adds no new column. Two tables
 * and two indexes have functions of their own and are not part of the script.
 */
#include "data/Schema.h"

#include <QHash>

namespace zoz::data::schema {

namespace {

// One table of the script. Both pointers refer to string literals, so nothing here is owned or
// freed.
struct Table
{
    // Goes into the SQL unquoted and is compared case-sensitively by createTable(), so it must be
    // a plain identifier spelled just as callers ask for it.
    const char *name;
    // Null only for session, whose body is kSessionBody because it can be created under other
    // names too.
    const char *body; // what stands between the parentheses
};

// Order is the order of the script; a child may come before its parent.
const Table kTables[] = {
    {"school_year", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  label TEXT NOT NULL UNIQUE,
  is_active BOOLEAN DEFAULT 1,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)"},
    {"classroom", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  class_number INTEGER,
  level TEXT NOT NULL,
  school_year_id INTEGER REFERENCES school_year(id),
  is_archived BOOLEAN DEFAULT 0,
  color TEXT DEFAULT '#2563EB',
  color_hex TEXT,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CHECK (level IN ('1AC', '2AC', '3AC', 'TC', '1BAC', '2BAC'))
)"},
    {"class_schedule", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  professor_id INTEGER,
  classroom_id INTEGER NOT NULL REFERENCES classroom(id) ON DELETE CASCADE,
  school_year_id INTEGER REFERENCES school_year(id) ON DELETE CASCADE,
  day_of_week TEXT NOT NULL,
  start_time TEXT NOT NULL,
  end_time TEXT NOT NULL,
  notes TEXT,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)"},
    {"class_observation", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  classroom_id INTEGER NOT NULL REFERENCES classroom(id) ON DELETE CASCADE,
  cycle_id INTEGER,
  type TEXT DEFAULT 'observation',
  observation_date TEXT DEFAULT (date('now')),
  content TEXT NOT NULL,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)"},
    {"professor_profile", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  first_name TEXT NOT NULL,
  last_name TEXT NOT NULL,
  subject TEXT DEFAULT 'EPS',
  establishment TEXT,
  grade TEXT,
  phone TEXT,
  email TEXT,
  direction TEXT,
  academie TEXT,
  echelle TEXT,
  photo_path TEXT,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)"},
    {"ass_team", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  sport TEXT NOT NULL,
  school_year_id INTEGER NOT NULL REFERENCES school_year(id) ON DELETE CASCADE,
  notes TEXT,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)"},
    {"ass_team_member", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  team_id INTEGER NOT NULL REFERENCES ass_team(id) ON DELETE CASCADE,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  poste TEXT,
  numero_maillot INTEGER,
  is_captain INTEGER DEFAULT 0,
  joined_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  UNIQUE(team_id, student_id)
)"},
    {"ass_student_pool", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  massar_code TEXT UNIQUE,
  name TEXT NOT NULL,
  gender TEXT NOT NULL DEFAULT 'M',
  birth_date TEXT,
  class_name TEXT NOT NULL,
  level TEXT NOT NULL,
  school_year_id INTEGER
)"},
    {"student", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  classroom_id INTEGER REFERENCES classroom(id) ON DELETE SET NULL,
  name TEXT NOT NULL,
  numero TEXT,
  massar_code TEXT,
  birth_date TEXT,
  height_cm REAL,
  weight_kg REAL,
  gender TEXT,
  phone TEXT,
  photo_path TEXT,
  groupe TEXT,
  couleur_tenue TEXT,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CHECK (gender IN ('M', 'F'))
)"},
    {"cycle", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  school_year_id INTEGER NOT NULL REFERENCES school_year(id),
  classroom_id INTEGER REFERENCES classroom(id) ON DELETE CASCADE,
  cycle_number INTEGER NOT NULL,
  semester INTEGER NOT NULL,
  sport_name TEXT,
  sport_type TEXT DEFAULT 'collective',
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CHECK (cycle_number BETWEEN 1 AND 6),
  CHECK (semester IN (1, 2)),
  CHECK (sport_type IN ('collective', 'athletics'))
)"},
    {"session", nullptr}, // sessionTableDefinition
    {"diagnostic_criterion", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  label TEXT NOT NULL,
  type TEXT NOT NULL DEFAULT 'individual',
  weight REAL DEFAULT 1.0,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CHECK (type IN ('individual', 'collective'))
)"},
    {"diagnostic_sub_criterion", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  criterion_id INTEGER NOT NULL REFERENCES diagnostic_criterion(id) ON DELETE CASCADE,
  label TEXT NOT NULL,
  level_weak TEXT,
  level_medium TEXT,
  level_strong TEXT,
  points REAL DEFAULT 0,
  practice_level INTEGER DEFAULT 2,
  level_description TEXT,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)"},
    {"assessment_criterion", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  school_level TEXT DEFAULT 'TC',
  label TEXT NOT NULL,
  type TEXT NOT NULL DEFAULT 'individual',
  max_points REAL DEFAULT 0.0,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CHECK (type IN ('individual', 'collective'))
)"},
    {"assessment_sub_criterion", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  criterion_id INTEGER NOT NULL REFERENCES assessment_criterion(id) ON DELETE CASCADE,
  label TEXT NOT NULL,
  points REAL DEFAULT 0,
  practice_level INTEGER DEFAULT 2,
  level_description TEXT,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)"},
    {"common_assessment_criterion", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  school_year_id INTEGER,
  level TEXT NOT NULL,
  sport_name TEXT NOT NULL,
  label TEXT NOT NULL,
  type TEXT NOT NULL DEFAULT 'individual',
  max_points REAL DEFAULT 0.0,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CHECK (type IN ('individual', 'collective'))
)"},
    {"common_assessment_sub_criterion", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  criterion_id INTEGER NOT NULL REFERENCES common_assessment_criterion(id) ON DELETE CASCADE,
  label TEXT NOT NULL,
  points REAL DEFAULT 0,
  practice_level INTEGER DEFAULT 2,
  level_description TEXT,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)"},
    {"penalty_config", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  level TEXT NOT NULL,
  state_code TEXT NOT NULL,
  deduction_value REAL NOT NULL,
  UNIQUE(level, state_code),
  CHECK (level IN ('1AC', '2AC', '3AC', 'TC', '1BAC', '2BAC')),
  CHECK (state_code IN ('P', 'A', 'M', 'R', 'D', 'U', 'ST', 'SD', 'AV'))
)"},
    {"attendance", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  session_id INTEGER NOT NULL REFERENCES session(id) ON DELETE CASCADE,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  state_code TEXT DEFAULT 'P',
  penalty_applied REAL DEFAULT 0,
  notes TEXT,
  UNIQUE(session_id, student_id),
  CHECK (state_code IN ('P', 'A', 'M', 'R', 'D', 'U', 'ST', 'SD', 'AV'))
)"},
    {"conceptual_eval", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  notebook_score REAL,
  question1_score REAL,
  question2_score REAL,
  UNIQUE(cycle_id, student_id)
)"},
    {"diagnostic_eval", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  sub_criterion_id INTEGER NOT NULL,
  selected_level TEXT NOT NULL,
  UNIQUE(cycle_id, student_id, sub_criterion_id),
  CHECK (selected_level IN ('weak', 'medium', 'strong'))
)"},
    {"assessment_eval", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  sub_criterion_id INTEGER NOT NULL,
  points_earned REAL DEFAULT 0,
  UNIQUE(cycle_id, student_id, sub_criterion_id)
)"},
    {"athletics_bareme", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  event_name TEXT NOT NULL,
  level TEXT NOT NULL,
  gender TEXT DEFAULT 'M',
  measure_type TEXT NOT NULL,
  max_score REAL NOT NULL,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CHECK (level IN ('1AC', '2AC', '3AC', 'TC', '1BAC', '2BAC')),
  CHECK (measure_type IN ('distance', 'time', 'height')),
  UNIQUE(cycle_id, event_name, gender)
)"},
    {"bareme_interval", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bareme_id INTEGER NOT NULL REFERENCES athletics_bareme(id) ON DELETE CASCADE,
  min_value REAL,
  max_value REAL,
  score REAL NOT NULL
)"},
    {"custom_athletics_bareme", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  event_name TEXT NOT NULL,
  level TEXT NOT NULL,
  gender TEXT NOT NULL,
  measure_type TEXT NOT NULL,
  max_score REAL NOT NULL,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CHECK (level IN ('1AC', '2AC', '3AC', 'TC', '1BAC', '2BAC')),
  CHECK (gender IN ('M', 'F')),
  CHECK (measure_type IN ('distance', 'time', 'height')),
  UNIQUE(cycle_id, event_name, gender, level)
)"},
    {"custom_bareme_interval", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  bareme_id INTEGER NOT NULL REFERENCES custom_athletics_bareme(id) ON DELETE CASCADE,
  min_value REAL,
  max_value REAL,
  score REAL NOT NULL,
  order_index INTEGER DEFAULT 0
)"},
    {"cycle_level_legend", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  school_level TEXT NOT NULL,
  practice_level INTEGER NOT NULL,
  level_name TEXT NOT NULL,
  description TEXT,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  UNIQUE(cycle_id, school_level, practice_level)
)"},
    {"athletics_eval", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  bareme_id INTEGER NOT NULL REFERENCES athletics_bareme(id),
  performance_value REAL NOT NULL,
  collective_score REAL DEFAULT 0,
  individual_score REAL DEFAULT 0,
  total_score REAL DEFAULT 0,
  UNIQUE(student_id, cycle_id)
)"},
    {"athletics_diagnostic_eval", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  bareme_id INTEGER NOT NULL REFERENCES athletics_bareme(id),
  performance_value REAL NOT NULL,
  collective_score REAL DEFAULT 0,
  individual_score REAL DEFAULT 0,
  total_score REAL DEFAULT 0,
  UNIQUE(student_id, cycle_id)
)"},
    {"gym_diagnostic_eval", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  element_id TEXT NOT NULL,
  mastery_level TEXT NOT NULL CHECK (mastery_level IN ('N1', 'N2', 'N3')),
  updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  UNIQUE(cycle_id, student_id, element_id)
)"},
    {"gym_routine_eval", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  performed_element_ids TEXT NOT NULL,
  difficulty_score REAL DEFAULT 0,
  specific_families_score REAL DEFAULT 0,
  flow_score REAL DEFAULT 0,
  small_faults INTEGER DEFAULT 0,
  medium_faults INTEGER DEFAULT 0,
  gross_faults INTEGER DEFAULT 0,
  falls INTEGER DEFAULT 0,
  execution_score REAL DEFAULT 2.0,
  total_motor_score REAL DEFAULT 0,
  updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  performed_classes TEXT,
  families_covered TEXT,
  series_bonus REAL,
  execution_mode TEXT,
  UNIQUE(cycle_id, student_id)
)"},
    {"gym_cycle_config", R"(
  cycle_id INTEGER PRIMARY KEY REFERENCES cycle(id) ON DELETE CASCADE,
  execution_mode TEXT NOT NULL DEFAULT 'analytic',
  updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)"},
    {"course_duree_cycle_config", R"(
  cycle_id INTEGER PRIMARY KEY REFERENCES cycle(id) ON DELETE CASCADE,
  laps_boys INTEGER NOT NULL DEFAULT 5,
  laps_girls INTEGER NOT NULL DEFAULT 3,
  distance_boys_m INTEGER NOT NULL DEFAULT 1000,
  distance_girls_m INTEGER NOT NULL DEFAULT 600,
  max_regularity_score REAL NOT NULL DEFAULT 4.0,
  max_stops_score REAL NOT NULL DEFAULT 4.0,
  stop_penalty_per_stop REAL NOT NULL DEFAULT 1.0,
  thresholds_boys_json TEXT NOT NULL,
  thresholds_girls_json TEXT NOT NULL,
  regularity_method TEXT DEFAULT 'manual_thresholds',
  profile_scores_json TEXT,
  updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)"},
    {"course_duree_eval", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  eval_type TEXT NOT NULL,
  total_time_seconds REAL,
  lap_times_json TEXT NOT NULL DEFAULT '[]',
  regularity_diff_sec REAL DEFAULT 0.0,
  regularity_score REAL DEFAULT 0.0,
  stops_count INTEGER DEFAULT 0,
  status TEXT NOT NULL DEFAULT 'completed',
  wave_number INTEGER DEFAULT 1,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  UNIQUE(cycle_id, student_id, eval_type)
)"},
    {"class_physical_config", R"(
  classroom_id INTEGER PRIMARY KEY REFERENCES classroom(id) ON DELETE CASCADE,
  selected_test_codes TEXT NOT NULL,
  updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)"},
    {"physical_tests", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  test_code TEXT NOT NULL UNIQUE,
  test_name TEXT NOT NULL,
  quality TEXT NOT NULL,
  unit TEXT NOT NULL,
  direction TEXT NOT NULL DEFAULT 'higher',
  th1 REAL DEFAULT 0,
  th2 REAL DEFAULT 0,
  th3 REAL DEFAULT 0,
  th4 REAL DEFAULT 0,
  test_description TEXT DEFAULT ''
)"},
    {"student_test_results", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  session_id INTEGER,
  test_code TEXT NOT NULL REFERENCES physical_tests(test_code),
  result_value REAL NOT NULL,
  performance_level INTEGER DEFAULT 1,
  measured_date TEXT DEFAULT (date('now')),
  UNIQUE(student_id, session_id, test_code)
)"},
    // Height, weight and BMI may be unknown: a teacher who clears one keeps the other.
    {"student_anthropometry", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  height_cm REAL,
  weight_kg REAL,
  bmi REAL,
  bmi_category TEXT,
  measured_date TEXT DEFAULT (date('now'))
)"},
    {"student_medical_record", R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  student_id INTEGER NOT NULL UNIQUE REFERENCES student(id) ON DELETE CASCADE,
  fc_repos INTEGER,
  ird REAL,
  vma REAL,
  lateralite_main TEXT DEFAULT 'droite',
  lateralite_pied TEXT DEFAULT 'droit',
  maladies_json TEXT,
  has_pai INTEGER DEFAULT 0,
  pai_protocol TEXT,
  body_injuries_json TEXT,
  medical_report TEXT,
  has_medical_certificate INTEGER DEFAULT 0,
  certificate_path TEXT,
  updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)"},
};

// SQLite makes no index for a foreign key by itself, so lookups by owner get theirs here.
// UNIQUE(session_id, student_id) on attendance, for one, starts with the session and is little
// help when only the student is known. Keep the wording "CREATE INDEX IF NOT EXISTS name ON" with
// single spaces: scriptIndexes() finds the name by its position.
const char *const kIndexes[] = {
    "CREATE INDEX IF NOT EXISTS idx_student_classroom ON student(classroom_id)",
    "CREATE INDEX IF NOT EXISTS idx_cycle_schoolyear ON cycle(school_year_id)",
    "CREATE INDEX IF NOT EXISTS idx_session_cycle ON session(cycle_id)",
    "CREATE INDEX IF NOT EXISTS idx_attendance_session ON attendance(session_id)",
    "CREATE INDEX IF NOT EXISTS idx_attendance_student ON attendance(student_id)",
    "CREATE INDEX IF NOT EXISTS idx_medical_record_student ON student_medical_record(student_id)",
};

// A session number is unique within its cycle only: two cycles may both have a session 3, one
// cycle can't have it twice. 12 is accepted, 0 and 13 are refused, and a session may have no date.
// The cascade from cycle works only on a connection that has SQLite's foreign_keys setting on, as
// with every REFERENCES in this schema.
const char kSessionBody[] = R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  cycle_id INTEGER NOT NULL REFERENCES cycle(id) ON DELETE CASCADE,
  session_number INTEGER NOT NULL,
  date TEXT,
  notes TEXT,
  created_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  CHECK (session_number BETWEEN 1 AND 12),
  UNIQUE(cycle_id, session_number)
)";

// Wraps a body as "CREATE TABLE IF NOT EXISTS name (body)". There is no closing semicolon;
// script() adds it. The name is inserted as it is, without quotes, so it has to be a valid
// identifier.
QString definition(const QString &name, const char *body)
{
    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + name + QStringLiteral(" (") +
           QString::fromUtf8(body) + u')';
}

} // namespace

// Gives the columns and constraints of session under whatever name is passed, which lets a caller
// build a second table of the same shape. Indexes are not included: idx_session_cycle belongs to
// the table called session, and SQLite drops it along with that table, so a caller who replaces
// session must create the index again.
QString sessionTableDefinition(const QString &name)
{
    return definition(name, kSessionBody);
}

// Tries session first, then kTables, then the two tables outside the script. The match is exact:
// "student" gives a statement, "Student" gives an empty string.
QString createTable(const QString &table)
{
    // Must come before the loop: the session entry there has a null body, which would yield
    // "session ()", a statement SQLite rejects.
    if (table == u"session")
        return sessionTableDefinition(table);
    // The first entry with the name wins. script() also asks by name, so a table listed twice
    // would have its first definition written twice and the second one ignored.
    for (const Table &t : kTables) {
        if (table == QLatin1String(t.name))
            return definition(table, t.body);
    }
    // These two are absent from kTables, so neither script() nor scriptTables() mentions them; a
    // caller has to ask for them by name or call their functions.
    if (table == u"classroom_custom_group_member")
        return createClassroomCustomGroupMember();
    if (table == u"course_duree_level_config")
        return createCourseDureeLevelConfig();
    // An unknown name is no error here, so the caller has to test for an empty string before
    // executing the result.
    return {};
}

// The names in script order, session included despite its null body. createTable() has a statement
// for each of them.
QStringList scriptTables()
{
    QStringList names;
    for (const Table &t : kTables)
        names.append(QString::fromLatin1(t.name));
    return names;
}

// Lists the indexes of kIndexes only; those of createPoolLookupIndexes() are left out.
QStringList scriptIndexes()
{
    QStringList names;
    for (const char *sql : kIndexes) {
        const QString s = QString::fromLatin1(sql);
        // Split at the spaces, "CREATE INDEX IF NOT EXISTS idx_student_classroom ON ..." has
        // CREATE as field 0 and the name as field 5. A doubled space counts as an empty field, and
        // CREATE UNIQUE INDEX would shift the name to field 6, so that "EXISTS" came back instead.
        names.append(s.section(u' ', 5, 5));
    }
    return names;
}

// Each statement ends with a semicolon and a newline. The text opens no transaction, so a caller
// who wants all tables or none must put one around it.
QString script()
{
    // The newline ends the SQL comment; without it the comment would swallow the start of the
    // first CREATE TABLE.
    QString out = QStringLiteral("-- ZozidORE local database\n");
    // ass_team_member is written before student, which it references. That works because SQLite
    // looks for the parent table when rows change, not when the child table is created.
    for (const Table &t : kTables)
        out += createTable(QString::fromLatin1(t.name)) + QStringLiteral(";\n");
    // Indexes come after all the tables, since SQLite refuses an index on a table that doesn't
    // exist yet.
    for (const char *sql : kIndexes)
        out += QString::fromLatin1(sql) + QStringLiteral(";\n");
    return out;
}

// One row per student and class, so a student is in at most one custom group of a class, and a
// move to another group changes his row. Groups have no table of their own: index, name and colour
// are repeated on each member's row, so renaming a group means updating all its rows, and a group
// without members leaves no trace. Nothing here checks that the student belongs to the class.
QString createClassroomCustomGroupMember()
{
    return definition(QStringLiteral("classroom_custom_group_member"), R"(
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  classroom_id INTEGER NOT NULL REFERENCES classroom(id) ON DELETE CASCADE,
  student_id INTEGER NOT NULL REFERENCES student(id) ON DELETE CASCADE,
  group_index INTEGER NOT NULL,
  group_name TEXT NOT NULL,
  group_color_value INTEGER NOT NULL,
  updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP,
  group_source TEXT,
  UNIQUE(classroom_id, student_id)
)");
}

// The same table as the course_duree_cycle_config entry of kTables, less regularity_method and
// profile_scores_json. As both say IF NOT EXISTS under one name, whichever runs first fixes the
// columns and the other does nothing. After this one, the two columns must be added before a query
// names them. ALTER TABLE puts them after updated_at, whereas kTables has them before it, so read
// the columns by name, not by position. createTable() gives the full form.
QString createCourseDureeCycleConfigWithoutLateColumns()
{
    // The cycle is the primary key, so a cycle has one row. The defaults come to 200 m a lap for
    // both: 1000 m over 5 laps, 600 m over 3. The two threshold columns have no default, so an
    // insert must supply them.
    return definition(QStringLiteral("course_duree_cycle_config"), R"(
  cycle_id INTEGER PRIMARY KEY REFERENCES cycle(id) ON DELETE CASCADE,
  laps_boys INTEGER NOT NULL DEFAULT 5,
  laps_girls INTEGER NOT NULL DEFAULT 3,
  distance_boys_m INTEGER NOT NULL DEFAULT 1000,
  distance_girls_m INTEGER NOT NULL DEFAULT 600,
  max_regularity_score REAL NOT NULL DEFAULT 4.0,
  max_stops_score REAL NOT NULL DEFAULT 4.0,
  stop_penalty_per_stop REAL NOT NULL DEFAULT 1.0,
  thresholds_boys_json TEXT NOT NULL,
  thresholds_girls_json TEXT NOT NULL,
  updated_at TIMESTAMP DEFAULT CURRENT_TIMESTAMP
)");
}

// One JSON text per cycle and school level, so a cycle may hold several rows. Unlike the other
// cycle tables it has no REFERENCES: deleting a cycle doesn't cascade here, and its rows have to
// be deleted explicitly. The level isn't checked against a list, as classroom.level is.
QString createCourseDureeLevelConfig()
{
    return definition(QStringLiteral("course_duree_level_config"), R"(
  cycle_id INTEGER NOT NULL,
  school_level TEXT NOT NULL,
  config_json TEXT NOT NULL,
  PRIMARY KEY (cycle_id, school_level)
)");
}

// Two separate statements, to be run one by one once ass_student_pool exists.
QStringList createPoolLookupIndexes()
{
    // The first index holds only rows whose code isn't already trimmed and in capitals: ' g12 ' is
    // filed under 'G12', while a stored 'G12' is left out, being covered by the index behind
    // UNIQUE on massar_code. A null code is left out too, since comparing null is not true. SQLite
    // uses a partial index only when the query repeats the same expression and its WHERE implies
    // the index's condition, so change both together. The second finds a class's students already
    // sorted by name; it doesn't help a search by name alone.
    return {QStringLiteral("CREATE INDEX IF NOT EXISTS idx_ass_pool_massar_untidy ON "
                           "ass_student_pool(UPPER(TRIM(massar_code))) "
                           "WHERE massar_code <> UPPER(TRIM(massar_code))"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS idx_ass_pool_class_name ON "
                           "ass_student_pool(class_name, name)")};
}

} // namespace zoz::data::schema

/*
 * Keeps the settings and results of table course_duree_eval and its two configuration tables. A
 * configuration is stored as JSON per cycle and school level, and as plain columns per cycle;
 * reads try the level first, then the cycle, then built-in defaults. Both configuration calls
 * first bring the schema up to date, since they rely on the table and columns added there.
 * Evaluations are identified by cycle, student and evaluation type, and errors while reading or
 * saving them reach the caller.
 */
#include "data/repositories/CourseDureeRepository.h"

#include "data/sql/Database.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace zoz::data {

using endurance::CourseDureeConfig;
using endurance::CourseDureeEval;

namespace {

// Used by both the read and the save, so " 6e " and "6E" address the same row. A level made of
// spaces becomes empty, which both treat as no level.
QString levelKey(const QString &level)
{
    return level.toUpper().trimmed();
}

// The cycle table has no target_laps column: a target lives in the level copy only.
Row cycleRow(const CourseDureeConfig &config)
{
    Row row = config.toMap();
    row.remove(QStringLiteral("target_laps"));
    return row;
}

// Update or insert by cycle, student and evaluation type. It opens no transaction of its own, so a
// batch has to pass its transaction's Database.
void upsertEval(Database &db, const CourseDureeEval &result)
{
    const QVariant found = db.scalar(QStringLiteral("SELECT id FROM course_duree_eval WHERE cycle_id = ? AND "
                                                    "student_id = ? AND eval_type = ? LIMIT 1"),
                                     {result.cycleId, result.studentId, result.evalType});
    if (found.isNull()) {
        db.insert(QStringLiteral("course_duree_eval"), result.toMap());
        return;
    }
    // The whole map is written back, so the id found in the table is put in first; otherwise the
    // id carried by result would go into the update.
    Row row = result.withId(found.toLongLong()).toMap();
    if (!result.createdAt)
        row.remove(QStringLiteral("created_at")); // the first save's date stays
    db.update(QStringLiteral("course_duree_eval"), row, QStringLiteral("id = ?"), {found});
}

} // namespace

CourseDureeRepository::CourseDureeRepository(std::shared_ptr<Database> db)
    : m_db(std::move(db))
{}

void CourseDureeRepository::ensureCourseDureeSchema()
{
    static const char *const statements[] = {
        "CREATE TABLE IF NOT EXISTS course_duree_level_config (cycle_id INTEGER NOT NULL, school_level TEXT "
        "NOT NULL, "
        "config_json TEXT NOT NULL, PRIMARY KEY (cycle_id, school_level))",
        "ALTER TABLE course_duree_cycle_config ADD COLUMN stop_penalty_per_stop REAL DEFAULT 1.0",
        "ALTER TABLE course_duree_cycle_config ADD COLUMN max_stops_score REAL DEFAULT 4.0",
        "ALTER TABLE course_duree_cycle_config ADD COLUMN regularity_method TEXT DEFAULT 'manual_thresholds'",
        "ALTER TABLE course_duree_cycle_config ADD COLUMN profile_scores_json TEXT"};
    // Each statement has its own try, so an ALTER that fails because its column exists does not
    // stop those after it. That makes the method repeatable, and it runs at every configuration
    // read and save.
    for (const char *sql : statements) {
        try {
            m_db->execute(QString::fromLatin1(sql));
        } catch (const std::exception &) {
            // A column that exists already: the normal case.
        }
    }
}

// Replace relies on the primary key (cycle_id, school_level), which leaves one row per pair. The
// level must already have gone through levelKey, or the read will not find it. The JSON holds the
// complete map, target_laps included.
void CourseDureeRepository::writeLevelRow(Database &db, const CourseDureeConfig &config, const QString &level)
{
    db.insert(
        QStringLiteral("course_duree_level_config"),
        {{QStringLiteral("cycle_id"), config.cycleId},
         {QStringLiteral("school_level"), level},
         {QStringLiteral("config_json"),
          QString::fromUtf8(
              QJsonDocument(QJsonObject::fromVariantMap(config.toMap())).toJson(QJsonDocument::Compact))}},
        OnConflict::Replace);
}

CourseDureeConfig CourseDureeRepository::getCourseDureeConfig(qint64 cycleId,
                                                              const std::optional<QString> &schoolLevel)
{
    ensureCourseDureeSchema();
    const QString level = schoolLevel ? levelKey(*schoolLevel) : QString();
    // With a level, the cycle's row is consulted only if something here throws. A level that
    // merely has no stored row gets the defaults for that level, even when the cycle has a
    // configuration.
    if (!level.isEmpty()) {
        try {
            const QVariant json =
                m_db->scalar(QStringLiteral("SELECT config_json FROM course_duree_level_config WHERE "
                                            "cycle_id = ? AND school_level = ? LIMIT 1"),
                             {cycleId, level});
            if (!json.isNull() && !json.toString().isEmpty()) {
                const QJsonDocument doc = QJsonDocument::fromJson(json.toString().toUtf8());
                // Malformed JSON yields a document that is not an object, so it ends here too. The
                // throw is caught just below and leads on to the cycle's configuration.
                if (!doc.isObject())
                    throw std::runtime_error("config_json is not an object");
                return CourseDureeConfig::fromMap(doc.object().toVariantMap());
            }
            // Kept in memory: a read writes nothing (the first save stores the level's row).
            return CourseDureeConfig::defaultsForLevel(cycleId, level);
        } catch (const std::exception &) {
            // Falls back on the cycle's configuration.
        }
    }
    // A failed query is treated like a missing row: both go on to the defaults, so the caller gets
    // a usable configuration either way.
    try {
        const Rows rows = m_db->query(
            QStringLiteral("SELECT * FROM course_duree_cycle_config WHERE cycle_id = ? LIMIT 1"), {cycleId});
        if (!rows.isEmpty())
            return CourseDureeConfig::fromMap(rows.first());
    } catch (const std::exception &) {
    }
    return CourseDureeConfig::defaultsForCycle(cycleId, 4.0);
}

void CourseDureeRepository::saveCourseDureeConfig(const CourseDureeConfig &config, const QString &schoolLevel)
{
    ensureCourseDureeSchema();
    const QString level = levelKey(schoolLevel);
    // Held in a lambda because it may run twice. Each run is a complete transaction, so a failed
    // first attempt leaves nothing behind for the second to trip over. A blank level writes the
    // cycle's row alone.
    const auto save = [&] {
        // The level's row is what the section, the grid and the lap sheet read: it lands with
        // the cycle's row or neither does.
        m_db->transaction([&](Database &tx) {
            if (!level.isEmpty())
                writeLevelRow(tx, config, level);
            tx.insert(QStringLiteral("course_duree_cycle_config"), cycleRow(config), OnConflict::Replace);
        });
    };
    try {
        save();
    } catch (const std::exception &) {
        // A single retry; if it throws as well, the exception reaches the caller.
        save();
    }
}

QMap<qint64, CourseDureeEval> CourseDureeRepository::getCourseDureeEvals(qint64 cycleId,
                                                                         const QString &evalType)
{
    QMap<qint64, CourseDureeEval> out;
    for (const Row &row :
         m_db->query(QStringLiteral("SELECT * FROM course_duree_eval WHERE cycle_id = ? AND eval_type = ?"),
                     {cycleId, evalType})) {
        // Keyed by student, so students without a row are absent from the map, and a second row
        // for the same student would replace the first.
        const CourseDureeEval e = CourseDureeEval::fromMap(row);
        out.insert(e.studentId, e);
    }
    return out;
}

std::optional<CourseDureeEval>
CourseDureeRepository::getCourseDureeEval(qint64 cycleId, const QString &evalType, qint64 studentId)
{
    const Rows rows =
        m_db->query(QStringLiteral("SELECT * FROM course_duree_eval WHERE cycle_id = ? AND student_id = ? "
                                   "AND eval_type = ? LIMIT 1"),
                    {cycleId, studentId, evalType});
    if (rows.isEmpty())
        return std::nullopt;
    return CourseDureeEval::fromMap(rows.first());
}

void CourseDureeRepository::saveCourseDureeEval(const CourseDureeEval &result)
{
    upsertEval(*m_db, result);
}

void CourseDureeRepository::saveCourseDureeEvals(const QList<CourseDureeEval> &results)
{
    // Returns before a transaction is opened for nothing.
    if (results.isEmpty())
        return;
    // One transaction for the batch: if any evaluation fails, none of the list is kept.
    m_db->transaction([&](Database &tx) {
        for (const CourseDureeEval &r : results)
            upsertEval(tx, r);
    });
}

} // namespace zoz::data

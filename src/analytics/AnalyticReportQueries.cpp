/*
 * Works out what an analytic report covers and offers two helpers for the queries and criteria
 * built on it. readAnalyticScope settles the level and the active school year first, then the
 * classes, then the cycles, because each step uses the ones before. A scope with a warning is
 * returned at once with its later fields unset, so callers must test the warning first. The two
 * helpers add to containers owned by the caller and never clear them, and no state is kept here
 * between calls.
 */
#include "analytics/AnalyticReportQueries.h"

#include "data/RepositoryHub.h"
#include "data/DatabaseHelper.h"
#include "data/repositories/SchoolYearRepository.h"
#include "data/sql/Database.h"
#include "domain/reports/SummativeAnalytic.h"

namespace zoz::reports {

namespace {

// " Football " and "football" are the same. The comparison is made in Qt, which also matches "É"
// with "é", whereas SQLite's built-in case folding covers ASCII letters only.
bool isSame(const QString &a, const QString &b)
{
    return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0;
}

// The report's cycles: the one asked for, else the cycles of the school year whose sport is the
// report's sport (same name, case and outer blanks aside). Empty for an unknown cycle.
QList<data::Cycle> readReportCycles(data::Database &db, std::optional<qint64> cycleId,
                                    const QString &sportName, std::optional<qint64> schoolYearId)
{
    QList<data::Cycle> out;
    // A given cycle id decides alone: the sport name and the school year are not compared with the
    // row found.
    if (cycleId) {
        for (const data::Row &row : db.query(QStringLiteral("SELECT * FROM cycle WHERE id = ?"), {*cycleId}))
            out.append(data::Cycle::fromRow(row));
        return out;
    }
    // A blank sport stops here; otherwise it would match the cycles whose own sport name is blank.
    if (!schoolYearId || sportName.trimmed().isEmpty())
        return out;
    for (const data::Row &row : db.query(
             QStringLiteral("SELECT * FROM cycle WHERE school_year_id = ? ORDER BY id"), {*schoolYearId})) {
        const data::Cycle cycle = data::Cycle::fromRow(row);
        if (isSame(cycle.sportName, sportName))
            out.append(cycle);
    }
    return out;
}

// The classes of the level that are not archived, of the school year when one is given, by name.
QList<AnalyticClass> readLevelClasses(data::Database &db, const QString &level,
                                      std::optional<qint64> schoolYearId)
{
    // The arguments follow the order of the placeholders: the level first, then the year if its
    // condition is added. Without a year, the classes of all school years at that level are taken.
    data::Args args{level};
    QString sql = QStringLiteral("SELECT id, name, level FROM classroom WHERE is_archived = 0 AND level = ?");
    if (schoolYearId) {
        sql += QStringLiteral(" AND school_year_id = ?");
        args.append(*schoolYearId);
    }
    QList<AnalyticClass> out;
    for (const data::Row &row : db.query(sql + QStringLiteral(" ORDER BY name, id"), args))
        out.append({row.value(QStringLiteral("id")).toLongLong(),
                    row.value(QStringLiteral("name")).toString(),
                    row.value(QStringLiteral("level")).toString()});
    return out;
}

// Unlike the level's list, this does not look at is_archived: a class asked for by its id is
// reported on even when archived.
std::optional<AnalyticClass> readAnalyticClass(data::Database &db, qint64 classroomId)
{
    const data::Rows rows =
        db.query(QStringLiteral("SELECT id, name, level FROM classroom WHERE id = ?"), {classroomId});
    if (rows.isEmpty())
        return std::nullopt;
    const data::Row &row = rows.first();
    return AnalyticClass{classroomId, row.value(QStringLiteral("name")).toString(),
                         row.value(QStringLiteral("level")).toString()};
}

} // namespace

// Ids 4 and 9 give "?, ?" and add 4 then 9 at the end of args. Call it when args already holds the
// values of the placeholders that come earlier in the SQL, or the values will bind to the wrong
// ones. An empty list gives an empty string and adds nothing.
QString cyclePlaceholders(const QList<data::Cycle> &cycles, QVariantList &args)
{
    QStringList marks;
    for (const data::Cycle &c : cycles) {
        marks.append(QStringLiteral("?"));
        args.append(c.id);
    }
    return marks.join(QStringLiteral(", "));
}

// The same out and keys must be passed for a whole report, since keys is what remembers the
// criteria already taken. The label is stored as given; only the key serves for comparison.
void addAnalyticCriterion(QList<AnalyticCriterion> &out, QSet<QString> &keys, qint64 id, const QString &label,
                          const QString &type)
{
    const QString key = criterionKey(label);
    if (key.isEmpty() || keys.contains(key))
        return;
    keys.insert(key);
    out.append({id, label, key, type.trimmed().isEmpty() ? QStringLiteral("individual") : type});
}

AnalyticScope readAnalyticScope(data::RepositoryHub &hub, std::optional<qint64> classroomId,
                                const QString &level, std::optional<qint64> cycleId, const QString &sportName)
{
    AnalyticScope out;
    // Held for the whole function, so the connection outlives the queries made through it.
    std::shared_ptr<data::Database> db = hub.databaseHelper().database();
    out.level = level.trimmed().isEmpty() ? QStringLiteral("TC") : level.trimmed();
    const auto year = hub.schoolYearRepository()->getActiveSchoolYear();
    // Without an active year, a level report takes classes from all years, and cycles can then be
    // found only by an explicit id.
    out.schoolYearId = year ? std::optional<qint64>(year->id) : std::nullopt;
    if (classroomId) {
        const std::optional<AnalyticClass> cls = readAnalyticClass(*db, *classroomId);
        if (!cls) {
            out.warning = QStringLiteral("Classe introuvable.");
            return out;
        }
        out.classes = {*cls};
        // A class 12 without a name is titled "Classe 12".
        out.classLabel =
            cls->name.isEmpty() ? QStringLiteral("Classe ") + QString::number(cls->id) : cls->name;
        // The class's own level replaces the one asked for. If it is blank, the level settled
        // above stays, so the scope never ends up without one.
        if (!cls->level.trimmed().isEmpty())
            out.level = cls->level;
    } else {
        out.classes = readLevelClasses(*db, out.level, out.schoolYearId);
        if (out.classes.isEmpty()) {
            out.warning = QStringLiteral("⚠️ Aucune classe active pour le niveau ") + out.level + u'.';
            return out;
        }
        out.classLabel = levelClassLabel(out.level);
    }
    // The cycles are not narrowed to the classes found above, and an empty list raises no warning:
    // the report goes on without cycles.
    out.cycles = readReportCycles(*db, cycleId, sportName, out.schoolYearId);
    return out;
}

} // namespace zoz::reports

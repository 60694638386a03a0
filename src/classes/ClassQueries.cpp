#include "classes/ClassQueries.h"

#include "data/DatabaseSetup.h"
#include "data/sql/Database.h"

namespace zoz::classes {

QList<QVariantMap> activeScheduleRows(data::Database &db)
{
    // Class ids are matched as integers or as texts: older rows stored them as text.
    return db.query(
        QStringLiteral("SELECT cs.id, cs.classroom_id, cs.day_of_week, cs.start_time, cs.end_time, c.name AS "
                       "classroom_name "
                       "FROM class_schedule cs JOIN classroom c "
                       "ON (cs.classroom_id = c.id OR CAST(cs.classroom_id AS TEXT) = CAST(c.id AS TEXT)) "
                       "WHERE (c.is_archived = 0 OR c.is_archived IS NULL) AND c.school_year_id = ?"),
        {data::setup::ensureActiveSchoolYear(db)});
}

QList<std::optional<QString>> usedClassColors(data::Database &db)
{
    QList<std::optional<QString>> out;
    const auto text = [](const QVariant &v) -> std::optional<QString> {
        if (!v.isValid() || v.isNull())
            return std::nullopt;
        return v.toString();
    };
    for (const QVariantMap &row :
         db.query(QStringLiteral("SELECT color, color_hex FROM classroom "
                                 "WHERE (is_archived = 0 OR is_archived IS NULL) AND school_year_id = ?"),
                  {data::setup::ensureActiveSchoolYear(db)})) {
        std::optional<QString> hex = text(row.value(QStringLiteral("color_hex")));
        out.append(hex ? hex : text(row.value(QStringLiteral("color"))));
    }
    return out;
}

qint64 exemptedStudentCount(data::Database &db)
{
    const data::Rows rows = db.query(QStringLiteral(
        "SELECT COUNT(*) as cnt FROM student WHERE is_exempted = 1 AND classroom_id IS NOT NULL"));
    return rows.isEmpty() ? 0 : rows.first().value(QStringLiteral("cnt")).toLongLong();
}

} // namespace zoz::classes

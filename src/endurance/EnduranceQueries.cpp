#include "endurance/EnduranceQueries.h"

#include "data/sql/Database.h"

namespace zoz::endurance {

bool setStudentPhotoPath(data::Database &db, qint64 studentId, const QString &path)
{
    return db.update(QStringLiteral("student"), {{QStringLiteral("photo_path"), path}},
                     QStringLiteral("id = ?"), {studentId}) > 0;
}

} // namespace zoz::endurance

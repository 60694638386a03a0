#include "data/sql/SqlError.h"

namespace zoz::data {

SqlError::SqlError(const QString &message, const QString &sql, int code)
    : std::runtime_error((sql.isEmpty() ? message : message + QStringLiteral(" (in: ") + sql + u')')
                             .toStdString())
    , m_message(message)
    , m_sql(sql)
    , m_code(code)
{
}

DatabaseFileError::DatabaseFileError(const QString &path, const QString &reason)
    : SqlError(QStringLiteral("unusable database file ") + path + QStringLiteral(": ") + reason)
    , m_path(path)
{
}

QString DatabaseFileError::userMessage() const
{
    return QStringLiteral("Le fichier de données « %1 » n'est pas une base ZozidORE lisible "
                          "(fichier endommagé ou d'un autre type). Il n'a pas été modifié : "
                          "déplacez-le ou restaurez une sauvegarde, puis relancez ZozidORE.")
        .arg(m_path);
}

} // namespace zoz::data

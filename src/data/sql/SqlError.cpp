/*
 * Carries a failed database call, or an unusable database file, as an exception with separate
 * parts for the code that catches it. The base class joins message and statement into the what()
 * text and also keeps them apart as fields. The file error passes its path and reason up as the
 * message, with no statement and code 0, and builds its French text from the kind only when asked.
 */
#include "data/sql/SqlError.h"

namespace zoz::data {

// The statement is added only when there is one: "no such table: t" with "SELECT * FROM t" gives
// "no such table: t (in: SELECT * FROM t)", while message() still returns the first part alone.
SqlError::SqlError(const QString &message, const QString &sql, int code)
    : std::runtime_error(
          (sql.isEmpty() ? message : message + QStringLiteral(" (in: ") + sql + u')').toStdString())
    , m_message(message)
    , m_sql(sql)
    , m_code(code)
{}

DatabaseFileError::DatabaseFileError(const QString &path, const QString &reason, Kind kind)
    : SqlError(QStringLiteral("unusable database file ") + path + QStringLiteral(": ") + reason)
    , m_path(path)
    , m_kind(kind)
{}

QString DatabaseFileError::userMessage() const
{
    // Each kind sets a sentence with exactly one %1, which arg() fills with the path below.
    QString what;
    switch (m_kind) {
    case Kind::Unreadable:
        what = QStringLiteral("Le fichier de données « %1 » n'est pas une base ZozidORE lisible "
                              "(fichier endommagé ou d'un autre type).");
        break;
    case Kind::ReadOnly:
        what = QStringLiteral("Le fichier de données « %1 » est en lecture seule : ZozidORE ne "
                              "pourrait y enregistrer aucune saisie.");
        break;
    case Kind::NotWritable:
        what = QStringLiteral("Le fichier de données « %1 » ne peut pas être ouvert en écriture "
                              "(dossier en lecture seule ou accès refusé).");
        break;
    }
    // Both variants stop in mid-sentence at "déplacez"; the shared ending must go on with "ce
    // fichier".
    const QString remedy = m_kind == Kind::Unreadable
                               ? QStringLiteral(" Pour repartir, fermez ZozidORE et déplacez")
                               : QStringLiteral(" Retirez la lecture seule du fichier et de son "
                                                "dossier puis relancez ZozidORE, ou fermez "
                                                "ZozidORE et déplacez");
    const QString message = what.arg(m_path) + QStringLiteral(" Il n'a pas été modifié.") + remedy +
                            QStringLiteral(" ce fichier dans un autre dossier : au prochain "
                                           "lancement, ZozidORE démarrera sur un fichier neuf, "
                                           "dans lequel vous pourrez restaurer une archive de "
                                           "sécurité (Documents/ZozidORE/backups) ou la copie "
                                           "du cloud.");
    return message;
}

} // namespace zoz::data

#pragma once

#include <QMap>
#include <QString>

namespace zoz::data {
class Database;
}

namespace zoz::association {

// Every classroom's name by id, archived or not, of every school year. Throws on failure.
QMap<qint64, QString> classNames(data::Database &db);

} // namespace zoz::association

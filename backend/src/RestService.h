#pragma once

#include "Answer.h"
#include "AuthService.h"

#include <QList>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

namespace zoz::data {
class Database;
}

namespace zoz::server {

using QueryParams = QList<std::pair<QString, QString>>;

// Rows of the REST tables: select with equality and case-insensitive pattern filters, order,
// limit and offset; insert of rows. The access rules of each table apply here.
class RestService
{
public:
    static constexpr int kMaxRows = 1000;
    static constexpr int kDefaultOrdersPerHour = 20;

    // ordersPerHour: store orders one user may send in an hour.
    explicit RestService(std::shared_ptr<data::Database> db, int ordersPerHour = kDefaultOrdersPerHour);

    Answer select(const QString &table, const QueryParams &params, const std::optional<AuthContext> &user);
    Answer insert(const QString &table, const QByteArray &body, bool returnRows,
                  const std::optional<AuthContext> &user);

private:
    std::shared_ptr<data::Database> m_db;
    int m_ordersPerHour;
};

} // namespace zoz::server

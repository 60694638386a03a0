#pragma once

#include <QFuture>
#include <QString>

namespace zoz::data {
class Database;
class DatabaseHelper;
class DbWorker;
} // namespace zoz::data

namespace zoz::exportkit {

// The identity printed in every report footer; a missing value is "—", never empty.
struct ReportHeaderInfo
{
    QString professorName = QStringLiteral("—");
    QString establishment = QStringLiteral("—");
    QString direction = QStringLiteral("—");
    QString academy = QStringLiteral("—");
    QString schoolYear = QStringLiteral("—");
};

// The professor's name in the order of "Nom & Prénom", where it was typed: the last name (the
// first word typed there) then the first name, each trimmed.
QString professorNameAsTyped(const QString &firstName, const QString &lastName);

// Reads the first professor profile on the connection (call it on the database worker).
// Never throws: a failed read leaves the identity values as "—".
ReportHeaderInfo readReportHeaderInfo(data::Database &db, const QString &schoolYear);
// The same, run on the database worker over the helper's connection; the school year is
// today's. Never fails.
QFuture<ReportHeaderInfo> loadReportHeaderInfo(data::DbWorker &worker, data::DatabaseHelper &helper);

} // namespace zoz::exportkit

#pragma once

#include <QString>
#include <QVariantMap>

namespace zoz::data {

// A plain class row: id, name, level and colour.
struct ClassroomSummary
{
    qint64 id = 0;
    QString name;
    QString level;
    QString color = QStringLiteral("#AED6F1");

    static ClassroomSummary fromRow(const QVariantMap &row);

    bool operator==(const ClassroomSummary &) const = default;
};

} // namespace zoz::data

#pragma once

#include <QString>
#include <QVariantMap>

namespace zoz::data {

// A class with its colour and head counts.
struct Classroom
{
    qint64 id = 0;
    QString name;
    QString level;
    QString colorHex = QStringLiteral("#AED6F1");
    qint64 studentCount = 0;
    qint64 boyCount = 0;
    qint64 girlCount = 0;

    // id, name and level are required; counts come from the aggregate columns.
    static Classroom fromRow(const QVariantMap &row);

    bool operator==(const Classroom &) const = default;
};

// The colour of a class row: color_hex, else color, else the colour of a class without one.
QString classColorOf(const QVariantMap &row);

} // namespace zoz::data

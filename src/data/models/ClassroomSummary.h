#pragma once

#include <QString>

namespace zoz::data {

// A plain class row: id, name, level and colour.
struct ClassroomSummary
{
    qint64 id = 0;
    QString name;
    QString level;
    QString color;

    bool operator==(const ClassroomSummary &) const = default;
};

} // namespace zoz::data

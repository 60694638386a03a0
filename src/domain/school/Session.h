#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

// One of the twelve lessons of a cycle.
struct Session
{
    qint64 id = 0;
    qint64 cycleId = 0;
    int sessionNumber = 1;
    std::optional<QString> date;

    // Strict reader.
    static Session fromRow(const QVariantMap &row);

    bool operator==(const Session &) const = default;
};

} // namespace zoz::data

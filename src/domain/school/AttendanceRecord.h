#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

// The roll call of one student in one session.
struct AttendanceRecord
{
    qint64 id = 0;
    qint64 studentId = 0;
    QString stateCode = QStringLiteral("P");
    double penaltyApplied = 0.0;
    std::optional<QString> notes;

    // Strict reader (session_id must be an integer too, though it is not kept).
    static AttendanceRecord fromRow(const QVariantMap &row);

    bool operator==(const AttendanceRecord &) const = default;
};

} // namespace zoz::data

#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

// A teaching cycle: one sport over twelve sessions, of one class or of the whole school year.
struct Cycle
{
    qint64 id = 0;
    std::optional<qint64> classroomId;
    qint64 schoolYearId = 0; // 0: not read
    int cycleNumber = 1;
    int semester = 1;
    QString sportName;
    QString sportType = QStringLiteral("collective");

    // Strict reader: a row whose keys are not integers (or texts not text) throws.
    static Cycle fromRow(const QVariantMap &row);

    bool operator==(const Cycle &) const = default;
};

} // namespace zoz::data

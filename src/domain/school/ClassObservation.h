#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

// One note of a class journal: "observation", "homework" or "alert".
struct ClassObservation
{
    qint64 id = 0;
    std::optional<qint64> cycleId;
    QString type = QStringLiteral("observation");
    QString observationDate;
    QString content;

    bool isHomework() const;
    bool isIncompleteEvaluationAlert() const;

    // A NULL type is derived from the content; a NULL date is today.
    static ClassObservation fromRow(const QVariantMap &row);

    bool operator==(const ClassObservation &) const = default;
};

} // namespace zoz::data

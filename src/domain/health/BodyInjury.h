#pragma once

#include <QJsonObject>
#include <QString>

#include <optional>

namespace zoz::health {

// One injury placed on the body map.
struct BodyInjury
{
    QString zoneId;
    QString label;
    QString injuryType =
        QStringLiteral("douleur"); // "fracture", "entorse", "operation", "luxation" or "douleur"
    std::optional<QString> description;

    // Missing zone and label are empty, a missing type "douleur".
    static BodyInjury fromMap(const QJsonObject &object);
    // The object stored in body_injuries_json: "zoneId", "label", "injuryType", "description".
    QJsonObject toMap() const;

    bool operator==(const BodyInjury &) const = default;
};

} // namespace zoz::health

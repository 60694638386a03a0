#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

// A student as the repository reads and writes him: every field but the name and the exemption
// flag may be absent.
struct StudentRecord
{
    std::optional<qint64> id;
    std::optional<qint64> classroomId;
    QString name;
    std::optional<QString> numero;
    std::optional<QString> gender;
    std::optional<QString> birthDate;
    std::optional<QString> phone;
    std::optional<double> heightCm;
    std::optional<double> weightKg;
    std::optional<QString> photoPath;
    bool isExempted = false;
    std::optional<QString> massarCode;
    std::optional<QString> parentPhone;
    std::optional<QString> groupe;
    std::optional<QString> couleurTenue;

    // The row of table student; "id" only when known, absent fields as null.
    QVariantMap toMap() const;

    bool operator==(const StudentRecord &) const = default;
};

// Tolerant reader of a database row or a decoded JSON map: several spellings per field, numbers
// given as text.
StudentRecord studentFromRow(const QVariantMap &row);

struct StudentUpsertResult
{
    qint64 studentId = 0;
    bool created = false;

    bool operator==(const StudentUpsertResult &) const = default;
};

} // namespace zoz::data

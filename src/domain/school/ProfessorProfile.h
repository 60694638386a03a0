#pragma once

#include <QDateTime>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

// The teacher shown in report headers.
struct ProfessorProfile
{
    qint64 id = 0;
    QString firstName;
    QString lastName;
    QString subject = QStringLiteral("EPS");
    std::optional<QString> establishment;
    std::optional<QString> grade;
    std::optional<QString> phone;
    std::optional<QString> email;
    std::optional<QString> direction;
    std::optional<QString> academie;
    std::optional<QString> echelle;
    std::optional<QString> photoPath;
    QDateTime createdAt;

    // Every value read as text; an id that is not an integer or a created_at that is not a
    // date-time throws.
    static ProfessorProfile fromRow(const QVariantMap &row);
    // The same without the two checks: such an id reads 0, such a date stays unset.
    static ProfessorProfile fromRowLenient(const QVariantMap &row);

    bool operator==(const ProfessorProfile &) const = default;
};

} // namespace zoz::data

#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace zoz::data {
struct StudentRecord;
}

namespace zoz::classes {

// A student as screens and reports load him.
struct Student
{
    qint64 id = 0;
    std::optional<qint64> classroomId;
    QString name;
    std::optional<QString> numero;
    std::optional<QString> massarCode;
    std::optional<QString> birthDate;
    std::optional<double> heightCm;
    std::optional<double> weightKg;
    QString gender = QStringLiteral("M");
    std::optional<QString> phone;
    std::optional<QString> parentPhone;
    std::optional<QString> photoPath;
    std::optional<QString> groupe;
    std::optional<QString> couleurTenue;
    bool isExempted = false;
    QDateTime createdAt;

    static Student fromRecord(const data::StudentRecord &record);
    bool operator==(const Student &) const = default;
};

// Class order: numbered students by number, then the others by id.
int compareStudentsByNumber(const Student &a, const Student &b);

} // namespace zoz::classes

#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::classes {

// One student of the exempted list, with the state of his medical certificate.
struct ExemptedStudentEntry
{
    int orderNumber = 0; // position in the loaded list, from 1
    QString massarCode;
    QString name;
    QString gender = QStringLiteral("M");
    QString className = QStringLiteral("Classe");
    QString level;
    bool hasMedicalCertificate = false;
    std::optional<QString> certificatePath;
    std::optional<qint64> studentId;
    std::optional<qint64> classroomId;
    std::optional<QString> birthDate;

    // "F" for "F", "f" or "Fille", else "G".
    QString genderLetter() const;
    bool isGirl() const { return genderLetter() == QLatin1String("F"); }

    // A joined row (id, name, massar_code, gender, birth_date, classroom_id, class_name,
    // class_level, has_medical_certificate, certificate_path) at the given position.
    static ExemptedStudentEntry fromRow(const QVariantMap &row, int orderNumber);
    // 1, true or the text "1"; anything else, none included, is no certificate.
    static bool readCertificateFlag(const QVariant &value);

    bool operator==(const ExemptedStudentEntry &) const = default;
};

} // namespace zoz::classes

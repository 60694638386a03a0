#pragma once

#include "domain/health/BodyInjury.h"

#include <QDateTime>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace zoz::health {

// The health record of one student.
struct StudentMedicalRecord
{
    std::optional<qint64> id;
    qint64 studentId = 0;
    std::optional<qint64> fcRepos; // resting heart rate, beats per minute
    std::optional<double> ird;     // recovery index
    std::optional<double> vma;     // maximal aerobic speed, km/h
    QString lateraliteMain = QStringLiteral("droite");
    QString lateralitePied = QStringLiteral("droit");
    QStringList maladies;
    bool hasPai = false;
    std::optional<QString> paiProtocol;
    QList<BodyInjury> bodyInjuries;
    std::optional<QString> medicalReport;
    bool hasMedicalCertificate = false;
    std::optional<QString> certificatePath;
    std::optional<QDateTime> updatedAt;

    // A row of student_medical_record; JSON that cannot be read gives empty lists, the other
    // fields are still read. Throws when student_id is not a number.
    static StudentMedicalRecord fromMap(const QVariantMap &row);
    // The row: "id" only when set; updated_at the record's date, else now.
    QVariantMap toMap() const;

    // A PAI, a listed disease or a recovery index above 10.
    bool hasCriticalAlert() const;
    // A critical alert, an injury, a medical report, a certificate or its path.
    bool hasHealthInfo() const;

    bool operator==(const StudentMedicalRecord &) const = default;
};

} // namespace zoz::health

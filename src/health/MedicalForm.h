#pragma once

#include "domain/health/StudentMedicalRecord.h"

#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace zoz::health {

// What the medical record dialog edits, as typed.
struct MedicalForm
{
    QString fcText;
    QString irdText;
    QString vmaText;
    QString paiText;
    QString notesText;
    QString lateraliteMain = QStringLiteral("droite");
    QString lateralitePied = QStringLiteral("droit");
    bool hasPai = false;
    QStringList conditions;
    QList<BodyInjury> injuries;

    bool operator==(const MedicalForm &) const = default;
};

// The stored record as the form shows it (12 as "12.0").
MedicalForm formFromRecord(const StudentMedicalRecord &record);
// The record the form gives: numbers read with "," or "."; the protocol only with a PAI; the
// certificate fields and the id carried over from the stored record.
StudentMedicalRecord recordFromForm(const MedicalForm &form, qint64 studentId,
                                    const std::optional<StudentMedicalRecord> &existing);
// The columns of the row that the form owns (never the certificate ones), for the upsert.
QVariantMap formColumns(const StudentMedicalRecord &record);

// True when the VMA text holds no speed above 0, so the shuttle run may fill it.
bool vmaNeedsShuttleValue(const QString &vmaText);
// The shuttle-run result as the form's VMA ("12.50"); none when the result gives no speed.
std::optional<QString> vmaTextFromShuttle(double resultValue);

// The physical tests' BMI band of a BMI, read at their two decimals so both screens agree; none
// without a BMI.
std::optional<QString> bmiBandOf(std::optional<double> bmi);

// The list with the typed condition appended (trimmed); none when empty or already listed.
std::optional<QStringList> withCondition(const QStringList &conditions, const QString &typed);

} // namespace zoz::health

#pragma once

#include "domain/health/StudentMedicalRecord.h"

#include <QDate>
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

// The VMA of the student's newest shuttle run: shown beside an empty VMA field, never stored.
struct RunVma
{
    double kmh = 0;
    QDate measured; // invalid when the run's date cannot be read

    bool operator==(const RunVma &) const = default;
};

// The stored record as the form shows it (12 as "12.0").
MedicalForm formFromRecord(const StudentMedicalRecord &record);
// The first typed number that cannot be read, named with its field ("FC au repos (bpm) : « 72.5 »
// n'est pas un nombre entier lisible."); none when every field is empty or readable.
std::optional<QString> unreadableEntry(const MedicalForm &form);
// The record the form gives: an empty field stays empty, decimals read with "," or "."; the
// protocol only with a PAI; the certificate fields and the id carried over from the stored
// record. Check unreadableEntry first: an unreadable text reads as empty here.
StudentMedicalRecord recordFromForm(const MedicalForm &form, qint64 studentId,
                                    const std::optional<StudentMedicalRecord> &existing);
// The columns of the row that the form owns (never the certificate ones), for the upsert.
QVariantMap formColumns(const StudentMedicalRecord &record);

// True when the VMA text holds no speed above 0, so the shuttle run's VMA is shown instead.
bool vmaNeedsShuttleValue(const QString &vmaText);
// The VMA a shuttle-run result gives, with its day (an ISO date, time ignored); none when the
// result gives no speed.
std::optional<RunVma> runVmaFromShuttle(double resultValue, const QString &measuredDate);
// "12.50 km/h d'après le test navette du 12/01/2025".
QString runVmaText(const RunVma &run);
// The VMA a report prints: the stored one, else the run's; the run's note goes with it.
struct ShownVma
{
    std::optional<double> kmh;
    QString note; // "d'après le test navette du …" when read from a run
};
ShownVma shownVma(const StudentMedicalRecord &record, const std::optional<RunVma> &run);

// The physical tests' BMI band of a BMI, read at their two decimals so both screens agree; none
// without a BMI.
std::optional<QString> bmiBandOf(std::optional<double> bmi);

// The list with the typed condition appended (trimmed); none when empty or already listed.
std::optional<QStringList> withCondition(const QStringList &conditions, const QString &typed);

} // namespace zoz::health

/*
 * Converts between the stored medical record and the texts the dialog edits, and decides which VMA
 * to show. formFromRecord fills the form, unreadableEntry checks it, recordFromForm reads it back,
 * and formColumns narrows the record to the columns to write. The check must come before the
 * reading back, because the parsers give none both for an empty text and for an unreadable one.
 * The remaining functions choose between the stored VMA and the one from a shuttle run, band a BMI
 * and extend the condition list. They share no state.
 */
#include "health/MedicalForm.h"

#include "domain/physical_tests/EntryText.h"
#include "domain/physical_tests/PhysicalTestRules.h"
#include "domain/physical_tests/ShuttleRun.h"
#include "platform/Clock.h"
#include "platform/text/DecimalFormat.h"

namespace zoz::health {

namespace {

// Maps blank text to none, so that an emptied field is not kept as an empty string.
std::optional<QString> filled(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QString unreadable(const QString &field, const QString &typed, const QString &what)
{
    return field + QStringLiteral(" : « ") + typed.trimmed() + QStringLiteral(" » n'est pas ") + what +
           QStringLiteral(" lisible.");
}

QString runNote(const RunVma &run)
{
    QString note = QStringLiteral("d'après le test navette");
    // A run whose date could not be read still gets its note, only without the " du …" part.
    if (run.measured.isValid())
        note += QStringLiteral(" du ") + run.measured.toString(QStringLiteral("dd/MM/yyyy"));
    return note;
}

} // namespace

MedicalForm formFromRecord(const StudentMedicalRecord &record)
{
    MedicalForm form;
    form.fcText = record.fcRepos ? QString::number(*record.fcRepos) : QString();
    form.irdText = record.ird ? physicaltests::formatDecimalNumber(*record.ird) : QString();
    form.vmaText = record.vma ? physicaltests::formatDecimalNumber(*record.vma) : QString();
    form.paiText = record.paiProtocol.value_or(QString());
    form.notesText = record.medicalReport.value_or(QString());
    form.lateraliteMain = record.lateraliteMain;
    form.lateralitePied = record.lateralitePied;
    form.hasPai = record.hasPai;
    form.conditions = record.maladies;
    form.injuries = record.bodyInjuries;
    return form;
}

std::optional<QString> unreadableEntry(const MedicalForm &form)
{
    // The fields are checked in a fixed order (heart rate, VMA, IRD) and the first failure ends
    // the check, so one message is given at a time. Blank fields are skipped, since they validly
    // mean no value.
    const QString whole = QStringLiteral("un nombre entier");
    const QString decimal = QStringLiteral("un nombre");
    if (!form.fcText.trimmed().isEmpty() && !physicaltests::parseWholeEntry(form.fcText))
        return unreadable(QStringLiteral("FC au repos (bpm)"), form.fcText, whole);
    if (!form.vmaText.trimmed().isEmpty() && !physicaltests::parseDecimalEntry(form.vmaText))
        return unreadable(QStringLiteral("VMA (km/h)"), form.vmaText, decimal);
    if (!form.irdText.trimmed().isEmpty() && !physicaltests::parseDecimalEntry(form.irdText))
        return unreadable(QStringLiteral("Indice Ruffier (IRD)"), form.irdText, decimal);
    return std::nullopt;
}

StudentMedicalRecord recordFromForm(const MedicalForm &form, qint64 studentId,
                                    const std::optional<StudentMedicalRecord> &existing)
{
    StudentMedicalRecord r;
    // These values are not in the form; without the copy they would be lost from the returned
    // record. With no existing record they keep their defaults.
    if (existing) {
        r.id = existing->id;
        r.hasMedicalCertificate = existing->hasMedicalCertificate;
        r.certificatePath = existing->certificatePath;
    }
    r.studentId = studentId;
    r.fcRepos = physicaltests::parseWholeEntry(form.fcText);
    r.ird = physicaltests::parseDecimalEntry(form.irdText);
    r.vma = physicaltests::parseDecimalEntry(form.vmaText);
    r.lateraliteMain = form.lateraliteMain;
    r.lateralitePied = form.lateralitePied;
    r.maladies = form.conditions;
    r.hasPai = form.hasPai;
    // Without a PAI the protocol stays unset even if text was typed. With one, a blank text is
    // kept as an empty string, unlike the notes, which become none.
    if (form.hasPai)
        r.paiProtocol = form.paiText.trimmed();
    r.bodyInjuries = form.injuries;
    r.medicalReport = filled(form.notesText);
    r.updatedAt = platform::Clock::now();
    return r;
}

QVariantMap formColumns(const StudentMedicalRecord &record)
{
    QVariantMap row = record.toMap();
    QVariantMap out;
    // These names must match the keys of StudentMedicalRecord::toMap(). value() gives an invalid
    // QVariant for a key the map lacks, so the result has all ten keys and a misspelt one would
    // pass silently.
    for (const char *key : {"fc_repos", "ird", "vma", "lateralite_main", "lateralite_pied", "maladies_json",
                            "has_pai", "pai_protocol", "body_injuries_json", "medical_report"}) {
        const QString k = QString::fromLatin1(key);
        out.insert(k, row.value(k));
    }
    return out;
}

bool vmaNeedsShuttleValue(const QString &vmaText)
{
    const std::optional<double> v = physicaltests::parseDecimalEntry(vmaText);
    // Empty and unreadable texts count as no speed, and so does "0"; "12.0" does not.
    return !v || *v <= 0;
}

std::optional<RunVma> runVmaFromShuttle(double resultValue, const QString &measuredDate)
{
    const std::optional<double> vma = physicaltests::shuttleResultVma(resultValue);
    if (!vma)
        return std::nullopt;
    // The first ten characters are the ISO day: "2025-01-12T08:30:00" becomes "2025-01-12".
    // Anything else gives an invalid QDate, and the VMA is still returned.
    return RunVma{*vma, QDate::fromString(measuredDate.trimmed().left(10), Qt::ISODate)};
}

QString runVmaText(const RunVma &run)
{
    return platform::formatFixed(run.kmh, 2) + QStringLiteral(" km/h ") + runNote(run);
}

ShownVma shownVma(const StudentMedicalRecord &record, const std::optional<RunVma> &run)
{
    // A stored VMA above 0 wins and carries no note. With a stored 0 and a run of 12.5, the run's
    // value is returned with its note; without a run the stored 0 or none is returned as it is.
    if (record.vma && *record.vma > 0)
        return {record.vma, {}};
    if (run)
        return {run->kmh, runNote(*run)};
    return {record.vma, {}};
}

std::optional<QString> bmiBandOf(std::optional<double> bmi)
{
    if (!bmi)
        return std::nullopt;
    // Rounding comes before banding, so a BMI of 24.996 is banded as 25.00, the figure seen at two
    // decimals.
    return physicaltests::bmiCategory(platform::roundHalfAwayFromZero(*bmi, 2));
}

std::optional<QStringList> withCondition(const QStringList &conditions, const QString &typed)
{
    const QString t = typed.trimmed();
    // The comparison is exact and case-sensitive: with "Asthme" listed, " Asthme " is refused but
    // "asthme" is added.
    if (t.isEmpty() || conditions.contains(t))
        return std::nullopt;
    QStringList out = conditions;
    out.append(t);
    return out;
}

} // namespace zoz::health

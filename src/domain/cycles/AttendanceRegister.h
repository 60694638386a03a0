#pragma once

#include "domain/cycles/PenaltyScaleCache.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoz::cycles {

// What a register cell counts for.
enum class RegisterCount { present, absent, late, sick, noBib, noKit, warning, notCounted };

struct RegisterCode
{
    QString cell;
    RegisterCount count = RegisterCount::notCounted;
};

// The cell and counter of a stored state code, read upper-cased and trimmed ("-" for anything
// unknown or missing, "DISP" for an exemption, neither counted).
RegisterCode normalizeRegisterCode(const QString &raw);

struct RegisterSession
{
    qint64 id = 0;
    std::optional<int> number;
    QString date; // empty when the session has none
};

struct RegisterStudent
{
    qint64 id = 0;
    QString name;
    QString numero;
    QString massarCode;
    QString gender;
    bool isExempted = false;
};

// The register of one class over one cycle, as both the PDF and the workbook read it.
struct AttendanceRegisterData
{
    QString className;
    QString level;
    QString sportName;
    double behaviourMax = 5;
    // The deduction of each counted code (A, R, M, SD, ST, AV) at the level, already resolved
    // from the saved scale, the editor's cache and the official row.
    LevelDeductions deductions;
    QList<RegisterStudent> students;              // in the roll call's order
    QList<RegisterSession> sessions;              // the cycle's, in order
    QHash<qint64, QHash<qint64, QString>> states; // student id -> session id -> stored code
};

// One student's line over the first sessionLimit sessions (all when negative).
struct RegisterFigures
{
    QStringList cells; // one per session read
    int present = 0, absent = 0, late = 0, sick = 0, noKit = 0, noBib = 0, warning = 0;
    double deductions = 0;

    int counted() const { return present + absent + late + sick + noKit + noBib + warning; }
    // Without kit, without bib and warned were there; late and sick were not.
    int attending() const { return present + noKit + noBib + warning; }
    // 100 when nothing was counted.
    double presenceRate() const;
};

RegisterFigures registerFigures(const AttendanceRegisterData &data, const RegisterStudent &student,
                                int sessionLimit = -1);
// The behaviour maximum minus the deductions, kept within 0 .. maximum; none when exempted.
std::optional<double> registerMark(const AttendanceRegisterData &data, const RegisterStudent &student,
                                   const RegisterFigures &figures);
// "5" for a whole maximum, else one decimal ("4.5").
QString behaviourMaxText(double behaviourMax);

} // namespace zoz::cycles

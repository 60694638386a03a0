#pragma once

#include "domain/physical_tests/PhysicalProfile.h"
#include "domain/school/PhysicalTest.h"

#include <QMap>
#include <QStringList>

#include <optional>

namespace zoz::physicaltests {

// One row of the Massar Sport sheet; a measure is there only when it is above 0, but the
// flexibility, measured from the toes, with its sign and zero.
struct MassarSportRow
{
    QString identifier; // the Massar code, else the number
    QString name;
    bool exempted = false;
    std::optional<double> weight;       // kg, 1 decimal
    std::optional<double> height;       // cm, 1 decimal
    std::optional<qint64> heartRate;    // beats per minute
    std::optional<double> vma;          // km/h, 1 decimal
    std::optional<double> sprint;       // s, 2 decimals
    std::optional<double> longJump;     // cm, 1 decimal
    std::optional<double> verticalJump; // cm, 1 decimal
    std::optional<double> medicineBall; // m, 2 decimals
    std::optional<double> flexibility;  // cm, 1 decimal
    std::optional<double> balance;      // s, 1 decimal
};

struct FoundResult
{
    QString testCode;
    double value = 0;
};
// Which values of a test are results: those above 0, or every measured one for a test whose
// scale goes through 0 (the sit and reach, measured from the toes).
enum class ResultScale { Positive, Signed };

// The first result under the student's key for these codes, in list order.
std::optional<FoundResult> firstMeasuredResult(qint64 studentId, const QStringList &testCodes,
                                               const QMap<QString, data::PhysicalTestResult> &results,
                                               ResultScale scale = ResultScale::Positive);

// By number read as an integer; students without one after, by name.
QList<Student> massarStudentOrder(QList<Student> students);

// The row of one student. profileVma: the VMA of the student's physical profile, if any;
// medicalVma: his medical record's, used when no endurance result gives one.
MassarSportRow massarSportRow(const Student &student,
                              const std::optional<data::AnthropometryRecord> &anthropometry,
                              std::optional<double> profileVma,
                              const QMap<QString, data::PhysicalTestResult> &results,
                              std::optional<double> medicalVma = std::nullopt);

} // namespace zoz::physicaltests

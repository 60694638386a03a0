/*
 * Builds the rows of the Massar Sport sheet. For each measure massarSportRow takes the first
 * usable source; firstMeasuredResult searches test results through a list of codes in order of
 * preference, and positive or signedValue rounds the value and decides whether the cell stays
 * empty. Unit changes come before rounding. massarStudentOrder is independent of the row building
 * and sorts a copy.
 */
#include "domain/physical_tests/MassarSportRules.h"

#include "domain/physical_tests/PhysicalProfileCalculator.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>
#include <cmath>

namespace zoz::physicaltests {

namespace {

std::optional<double> positive(std::optional<double> value, int decimals)
{
    if (!value || !(*value > 0))
        return std::nullopt;
    // Checked again after rounding, because 0.04 at one decimal becomes 0 and must count as
    // absent.
    const double rounded = platform::roundHalfAwayFromZero(*value, decimals);
    return rounded > 0 ? std::optional<double>(rounded) : std::nullopt;
}

// Below the toes is negative; the toes themselves are 0.
std::optional<double> signedValue(std::optional<double> value, int decimals)
{
    if (!value)
        return std::nullopt;
    const double rounded = platform::roundHalfAwayFromZero(*value, decimals);
    // Negative zero also equals 0, so -0.04 at one decimal comes out as plain 0.0, without a sign.
    return rounded == 0 ? 0.0 : rounded;
}

std::optional<double> valueOf(const std::optional<FoundResult> &found)
{
    return found ? std::optional<double>(found->value) : std::nullopt;
}

std::optional<qint64> integerNumber(const QString &number)
{
    bool ok = false;
    const qint64 n = number.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

} // namespace

std::optional<FoundResult> firstMeasuredResult(qint64 studentId, const QStringList &testCodes,
                                               const QMap<QString, data::PhysicalTestResult> &results,
                                               ResultScale scale)
{
    for (const QString &code : testCodes) {
        // Results are keyed by student id, underscore and code: student 42 and PWR_VJ give
        // "42_PWR_VJ".
        const auto it = results.constFind(QString::number(studentId) + u'_' + code);
        // An entry without a finite value does not end the search; the next code gets its turn. On
        // the Positive scale a 0 or negative value is passed over in the same way.
        if (it == results.constEnd() || !it->resultValue || !std::isfinite(*it->resultValue))
            continue;
        if (scale == ResultScale::Signed || *it->resultValue > 0)
            return FoundResult{code, *it->resultValue};
    }
    return std::nullopt;
}

QList<Student> massarStudentOrder(QList<Student> students)
{
    // Comparing integers puts "9" before "10". Numbered students precede the others, which keeps
    // the ordering consistent when both kinds are mixed, and equal numbers keep their incoming
    // order.
    std::stable_sort(students.begin(), students.end(), [](const Student &a, const Student &b) {
        const auto na = integerNumber(a.number);
        const auto nb = integerNumber(b.number);
        if (na && nb)
            return *na < *nb;
        if (na || nb)
            return bool(na);
        return a.name < b.name;
    });
    return students;
}

MassarSportRow massarSportRow(const Student &student,
                              const std::optional<data::AnthropometryRecord> &anthropometry,
                              std::optional<double> profileVma,
                              const QMap<QString, data::PhysicalTestResult> &results,
                              std::optional<double> medicalVma)
{
    MassarSportRow row;
    const QString code = student.massarCode.trimmed();
    row.identifier = code.isEmpty() ? student.number.trimmed() : code;
    row.name = student.name.trimmed();
    row.exempted = student.isExempted;
    // An exempted student's row carries identity only; every measure stays empty even if results
    // exist.
    if (row.exempted)
        return row;

    // The anthropometry record wins when its value is above 0, else the student's own is used: a
    // record of 0 and an own weight of 52.34 give 52.3.
    const auto measure = [&](std::optional<double> fromRecord, std::optional<double> own) {
        return positive(fromRecord && *fromRecord > 0 ? fromRecord : own, 1);
    };
    row.weight = measure(anthropometry ? anthropometry->weightKg : std::nullopt, student.weightKg);
    row.height = measure(anthropometry ? anthropometry->heightCm : std::nullopt, student.heightCm);
    if (anthropometry && anthropometry->restingHeartRate.value_or(0) > 0)
        row.heartRate = anthropometry->restingHeartRate;

    // VMA sources in order: profile, endurance result, medical record. Each is tried only while
    // the row has no value, so the order of these steps sets the priority.
    row.vma = positive(profileVma, 1);
    if (!row.vma) {
        // A shuttle-run result is a stage count: its speed comes from the program's timetable.
        if (const auto found =
                firstMeasuredResult(student.id,
                                    {QStringLiteral("END_SHUTTLE_20M"), QStringLiteral("END_LEGER_BOUCHER"),
                                     QStringLiteral("vma")},
                                    results)) {
            // Codes with SHUTTLE or LEGER hold stages to convert; "vma" is already a speed and is
            // taken as it is.
            const bool stages = found->testCode.contains(u"SHUTTLE") || found->testCode.contains(u"LEGER");
            row.vma = positive(
                stages ? PhysicalProfileCalculator::vmaFromEnduranceTest(found->testCode, found->value)
                       : found->value,
                1);
        }
    }
    // Also reached when an endurance result was found but its speed did not stay above 0.
    if (!row.vma)
        row.vma = positive(medicalVma, 1);
    const qint64 id = student.id;
    // The first distance with a result is used, 30 m before 20 m and 15 m, and its time is not
    // converted.
    row.sprint = positive(
        valueOf(firstMeasuredResult(id,
                                    {QStringLiteral("SPD_SPRINT_30"), QStringLiteral("sprint_30m"),
                                     QStringLiteral("SPD_SPRINT_20"), QStringLiteral("SPD_SPRINT_15")},
                                    results)),
        2);
    std::optional<double> jump = valueOf(firstMeasuredResult(
        id, {QStringLiteral("PWR_SLJ"), QStringLiteral("horizontal_jump"), QStringLiteral("saut_longueur")},
        results));
    // A jump of 2.15 becomes 215 cm, while 180 is left alone. Rounding to one decimal first would
    // turn 2.15 into 2.2 and lose centimetres.
    if (jump && *jump <= 5)
        *jump *= 100; // metres
    row.longJump = positive(jump, 1);
    row.verticalJump = positive(
        valueOf(firstMeasuredResult(id,
                                    {QStringLiteral("PWR_VJ"), QStringLiteral("PWR_CMJ"),
                                     QStringLiteral("sargent_jump"), QStringLiteral("saut_vertical")},
                                    results)),
        1);
    std::optional<double> ball = valueOf(firstMeasuredResult(
        id, {QStringLiteral("PWR_MB_THROW"), QStringLiteral("medicine_ball"), QStringLiteral("lancer_mb")},
        results));
    // A throw of 450 becomes 4.5 m; 25 or less is taken as metres already.
    if (ball && *ball > 25)
        *ball /= 100; // centimetres, the catalogue's unit; the column is in metres
    row.medicineBall = positive(ball, 2);
    // Signed is needed here: the default scale would skip a reach of -3.5 or 0 and move on to
    // another code.
    row.flexibility = signedValue(
        valueOf(firstMeasuredResult(id,
                                    {QStringLiteral("FLX_SIT_REACH"), QStringLiteral("FLX_TRUNK_FLEX"),
                                     QStringLiteral("flexibility"), QStringLiteral("souplesse")},
                                    results, ResultScale::Signed)),
        1);
    row.balance =
        positive(valueOf(firstMeasuredResult(id,
                                             {QStringLiteral("BAL_ONE_LEG"), QStringLiteral("BAL_FLAMINGO"),
                                              QStringLiteral("balance"), QStringLiteral("equilibre")},
                                             results)),
                 1);
    return row;
}

} // namespace zoz::physicaltests

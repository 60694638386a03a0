#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

// One test of the physical-test catalogue: a higher result is better for direction "higher",
// a lower one for "lower"; th1 to th4 go from the weakest level to the best.
struct PhysicalTest
{
    qint64 id = 0;
    QString testCode;
    QString testName;
    QString quality;
    QString unit;
    QString direction = QStringLiteral("higher");
    double th1 = 0;
    double th2 = 0;
    double th3 = 0;
    double th4 = 0;
    QString description;

    // Strict reader: every column but direction and description required.
    static PhysicalTest fromRow(const QVariantMap &row);

    bool operator==(const PhysicalTest &) const = default;
};

// One result of a student in a test (session 1 for the physical tests screen).
struct PhysicalTestResult
{
    qint64 id = 0;
    qint64 studentId = 0;
    qint64 sessionId = 1;
    QString testCode;
    std::optional<double> resultValue;
    qint64 performanceLevel = 1;

    bool operator==(const PhysicalTestResult &) const = default;
};

// One body measurement of a student.
struct AnthropometryRecord
{
    qint64 id = 0;
    qint64 studentId = 0;
    std::optional<double> heightCm;
    std::optional<double> weightKg;
    double bmi = 0.0;
    std::optional<qint64> restingHeartRate; // beats per minute; none until one is typed

    bool operator==(const AnthropometryRecord &) const = default;
};

} // namespace zoz::data

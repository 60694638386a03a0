#pragma once

#include "domain/school/PhysicalTest.h"

#include <QDate>
#include <QList>
#include <QStringList>
#include <QVariantMap>

#include <optional>

namespace zoz::data {

class DatabaseHelper;

// One measurement of the day to write (height and weight known).
struct DayMeasurement
{
    qint64 studentId = 0;
    double heightCm = 0;
    double weightKg = 0;
    double bmi = 0;
    QString bmiCategory;
};

// One result of the day to write.
struct DayResult
{
    qint64 studentId = 0;
    qint64 sessionId = 1;
    QString testCode;
    double resultValue = 0;
    int performanceLevel = 1;
};

// The physical-test catalogue, the students' results and measurements, and the tests chosen for
// each class. Reaches the connection through DatabaseHelper at every call. Errors reach the
// caller, except for the class configuration (false / none).
class PhysicalTestRepository
{
public:
    explicit PhysicalTestRepository(DatabaseHelper &helper);

    // Writes the 63 built-in tests again (a built-in row edited in the table is restored; other
    // codes are left alone), in one transaction.
    void seedPhysicalTests();
    // By quality, then name.
    QList<PhysicalTest> getPhysicalTests();
    std::optional<PhysicalTest> getPhysicalTestByCode(const QString &code);
    // Every result of the student with test_name, quality and unit of its test, newest first.
    QList<QVariantMap> getStudentTestResults(qint64 studentId);
    std::optional<QVariantMap> getLatestAnthropometry(qint64 studentId);
    // One result per student and test: a new one replaces the previous, whatever its session.
    bool upsertStudentTestResult(int performanceLevel, qint64 sessionId, qint64 studentId,
                                 const QString &testCode, double resultValue);
    // The student's latest measurement and his own height and weight, in one transaction.
    bool saveAnthropometry(double bmi, const QString &bmiCategory, double heightCm, qint64 studentId,
                           double weightKg);
    // The student's result of the day: updates his row of that test and day, else adds one and
    // leaves the earlier days' rows alone. A new row takes the session when the student has no
    // other row of that test in it, else none (the table holds one row per session and test).
    // Throws on failure.
    void saveTestResultOn(const QDate &day, int performanceLevel, qint64 sessionId, qint64 studentId,
                          const QString &testCode, double resultValue);
    // The student's measurement of the day: updates his row of that day, else adds one; his own
    // height and weight follow. Throws on failure.
    void saveAnthropometryOn(const QDate &day, double bmi, const QString &bmiCategory, double heightCm,
                             qint64 studentId, double weightKg);
    // The measurements, then the results, each as saveAnthropometryOn / saveTestResultOn would
    // write it in turn, in one transaction: the day's rows are read once before the writes.
    // Called inside a transaction, the writes are that transaction's (no savepoint, which would
    // copy every page they change): a failure throws, and the caller's rollback undoes them.
    void saveDayOn(const QDate &day, const QList<DayMeasurement> &measurements,
                   const QList<DayResult> &results);
    bool saveClassPhysicalConfig(qint64 classroomId, const QStringList &testCodes);
    std::optional<QStringList> getClassPhysicalConfig(qint64 classroomId);

private:
    DatabaseHelper &m_helper;
};

} // namespace zoz::data

#pragma once

#include "domain/physical_tests/AnalyticReportStats.h"
#include "domain/physical_tests/PhysicalProfile.h"
#include "domain/school/PhysicalTest.h"
#include "export_kit/ReportHeaderInfo.h"

#include <QFuture>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>

#include <optional>

namespace zoz::app {
class LocalMutationPort;
}
namespace zoz::data {
class RepositoryHub;
}

namespace zoz::physicaltests {

struct PhysicalTestsState
{
    QList<data::PhysicalTest> tests;         // the catalogue: quality, then name
    QList<data::PhysicalTest> selectedTests; // the battery of the last load
    QMap<qint64, data::AnthropometryRecord> anthropometry;
    QMap<QString, data::PhysicalTestResult> results; // by resultKey
    bool busy = false;
    std::optional<QString> error;
    bool saved = false;

    // The screen's class, as loaded.
    bool loading = true;
    std::optional<QString> loadError;
    std::optional<qint64> classroomId;
    QString className;
    QList<Student> students;
    QList<data::PhysicalTest> battery; // the screen's battery; the picker replaces it
    QMap<qint64, double> medicalVma;   // the medical records' VMAs above 0

    // Entries changed since the load: only these are written.
    QSet<qint64> changedMeasurements;
    QSet<qint64> changedHeartRates;
    QSet<QString> changedResults;
};

// What the analytic report is built from.
struct AnalyticReportInput
{
    AnalyticReportSource source;
    exportkit::ReportHeaderInfo header;
};

// "12_END_SHUTTLE_20M".
QString resultKey(qint64 studentId, const QString &testCode);

// The physical tests of one class: loads the catalogue, the battery, the measurements and the
// results, holds the teacher's entries and writes the changed ones in one transaction.
class PhysicalTestsController : public QObject
{
    Q_OBJECT
public:
    explicit PhysicalTestsController(app::LocalMutationPort *mutations = nullptr,
                                     data::RepositoryHub *hub = nullptr, QObject *parent = nullptr);

    const PhysicalTestsState &state() const { return m_state; }

    // The class, its students, the catalogue, the battery or its default, measurements, heart
    // rates and results. A missing class or a failed read sets loadError.
    QFuture<void> loadData(qint64 classroomId);
    QFuture<void> loadTests();
    // Loaded results come newest first: the first of each student and test is kept.
    void setData(const QList<data::PhysicalTest> &tests,
                 const QList<data::AnthropometryRecord> &anthropometry,
                 const QList<data::PhysicalTestResult> &results, const QList<data::PhysicalTest> &battery,
                 const QList<Student> &students);
    void setResult(qint64 studentId, const QString &testCode, std::optional<double> value);
    void setAnthropometry(std::optional<qint64> restingHeartRate, qint64 studentId,
                          std::optional<double> heightCm = std::nullopt,
                          std::optional<double> weightKg = std::nullopt);

    // The result dialog's text ("," or "."); a shuttle-run result writes its VMA into the
    // student's medical record at once (a failure there is only logged).
    QFuture<void> enterResult(qint64 studentId, const QString &testCode, const QString &text);
    // A whole number above 0, else nothing changes.
    void enterHeartRate(qint64 studentId, const QString &text);
    // Height and weight both numbers, else nothing changes; an empty heart rate keeps the one held.
    void enterBiometrics(qint64 studentId, const QString &height, const QString &weight,
                         const QString &heartRate);

    // The picker's choice: shown at once, stored in the class's configuration.
    QFuture<bool> saveTestSelection(const QList<data::PhysicalTest> &battery, const QStringList &codes);

    // The analytic report's rows of one class, or of every class of the school year when none is
    // given, with the identity of its footer. Fails when a read fails.
    QFuture<AnalyticReportInput> loadAnalyticReport(std::optional<qint64> classroomId,
                                                    const QString &classLabel);
    // The profile of every student who is not exempted, in the screen's order, over the results of
    // the battery shown (the picker's latest choice) and the default weights.
    QList<PhysicalProfile> exportProfiles() const;

    // Changed measurements, heart rates and results (of known tests), the battery and the
    // shuttle-run VMAs, in one transaction; true when all of it was written.
    QFuture<bool> saveAll();

Q_SIGNALS:
    void changed();

private:
    void setState(PhysicalTestsState state);

    app::LocalMutationPort *m_mutations;
    data::RepositoryHub *m_hub;
    PhysicalTestsState m_state;
};

} // namespace zoz::physicaltests

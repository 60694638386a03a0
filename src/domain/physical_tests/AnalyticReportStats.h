#pragma once

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace zoz::physicaltests {

// One result of a selected class's student, as the report's query gives it.
struct ReportResultRow
{
    QString testCode;
    QString testName;
    QString quality;
    QString unit;
    QString direction;
    double value = 0;
    std::optional<qint64> level;
    QString gender;
    QString studentName;
    QString className;
};

struct ReportBmiRow
{
    double bmi = 0;
    QString gender;
};

// One test of the report (or the BMI): means and counts by gender, shares of levels 1 to 4.
struct PhysicalTestStats
{
    double boysMean = 0;
    double girlsMean = 0;
    double mean = 0;
    int boysCount = 0;
    int girlsCount = 0;
    std::array<double, 4> levelPercent{}; // 0 to 100
    QString testName;
    QString unit;
    bool hasLevels = true; // false for the BMI, which has no performance level
};

struct TopPerformanceRow
{
    QString className;
    QString sex; // "F" or "G"
    QString performance;
    QString studentName;
    QString testName;
};

struct ClassVmaStats
{
    QString className;
    double meanVma = 0; // km/h
};

struct VmaSample
{
    QString gender;
    double vma = 0; // km/h
};

struct VmaGroupCounts
{
    int boys = 0;
    int girls = 0;
    int total = 0;
    double percent = 0;
};

enum class ReportGender { boy, girl, neither };
// A girl by the school's gender rule; a boy for its boys and "G"; anything else neither.
ReportGender reportGender(const QString &gender);

// One entry per test code (a missing code is the empty one), in the order the codes first come.
QList<PhysicalTestStats> testStatistics(const QList<ReportResultRow> &rows);
// The BMI entry: none without a row.
std::optional<PhysicalTestStats> bmiStatistics(const QList<ReportBmiRow> &rows);
// The four best results of each test ("lower": the smallest; otherwise the largest above 0), tests
// in order of first appearance.
QList<TopPerformanceRow> topPerformances(const QList<ReportResultRow> &rows);
// A: VMA ≥ 13.0, B: 10.5 ≤ VMA < 13.0, C: below; samples not above 0 are left out.
std::array<VmaGroupCounts, 3> vmaGroups(const QList<VmaSample> &samples);

// The key figures, as shown: "—" for a figure without data.
struct ReportKpis
{
    QString meanVma;  // "12.4" (km/h)
    QString acquired; // "55.0" (%)
    QString support;
};
// VMA: the mean of the samples; the rates: the shares of levels 3–4 and 1–2 over every result.
ReportKpis reportKpis(const QList<ReportResultRow> &rows, const QList<VmaSample> &samples);

} // namespace zoz::physicaltests

namespace zoz::physicaltests {

// What the analytic report reads from the database, before its figures are computed.
struct AnalyticReportSource
{
    QString classLabel;
    QList<ClassVmaStats> classes; // the selected classes with their mean VMA, in class order
    int boys = 0;
    int girls = 0;
    QList<ReportResultRow> results; // by quality, then test name
    QList<ReportBmiRow> bmi;
    QList<VmaSample> samples;
};

} // namespace zoz::physicaltests

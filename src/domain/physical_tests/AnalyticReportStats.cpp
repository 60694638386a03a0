/*
 * Turns the report's result, BMI and VMA rows into the figures it shows. byTest groups the results
 * by test code for testStatistics and topPerformances; testStatistics and bmiStatistics then sum
 * values in the same GenderSums, while topPerformances filters and sorts each group. Sums and VMA
 * groups read gender through reportGender, which can answer neither, but topPerformances asks
 * data::isGirl and so has two outcomes. Nothing is kept between calls.
 */
#include "domain/physical_tests/AnalyticReportStats.h"

#include "domain/school/SchoolLevel.h"
#include "platform/text/DecimalFormat.h"

#include <algorithm>

namespace zoz::physicaltests {

namespace {

const QString kNoFigure = QStringLiteral("—");

// Slot 0 to 3 for levels 1 to 4. A missing or out-of-range level falls into slot 0 with level 1,
// so every row has a slot: 3 gives 2, while none, 0 and 7 give 0.
int levelIndex(const std::optional<qint64> &level)
{
    if (level && *level >= 2 && *level <= 4)
        return int(*level) - 1;
    return 0;
}

struct GenderSums
{
    double boys = 0, girls = 0, all = 0;
    int boysCount = 0, girlsCount = 0, count = 0;

    // A value of neither gender still enters all and count, so the overall mean can rest on more
    // rows than boysCount and girlsCount together.
    void add(double value, const QString &gender)
    {
        all += value;
        ++count;
        switch (reportGender(gender)) {
        case ReportGender::boy:
            boys += value;
            ++boysCount;
            break;
        case ReportGender::girl:
            girls += value;
            ++girlsCount;
            break;
        case ReportGender::neither:
            break;
        }
    }
    void fill(PhysicalTestStats &s) const
    {
        // A side without rows gets mean 0 instead of a division by zero; its count of 0 tells this
        // from a measured 0.
        s.boysMean = boysCount ? boys / boysCount : 0;
        s.girlsMean = girlsCount ? girls / girlsCount : 0;
        s.mean = count ? all / count : 0;
        s.boysCount = boysCount;
        s.girlsCount = girlsCount;
    }
};

// The rows of each test code, codes in order of first appearance.
QList<QList<const ReportResultRow *>> byTest(const QList<ReportResultRow> &rows)
{
    // Both lists grow together, so a code's index is also its group's. A group is created with its
    // first row, which lets callers use first() unchecked. The pointers lead into rows, which must
    // stay alive and unmodified while the groups are used.
    QList<QString> codes;
    QList<QList<const ReportResultRow *>> groups;
    for (const ReportResultRow &row : rows) {
        const qsizetype at = codes.indexOf(row.testCode);
        if (at < 0) {
            codes.append(row.testCode);
            groups.append({&row});
        } else {
            groups[at].append(&row);
        }
    }
    return groups;
}

} // namespace

ReportGender reportGender(const QString &gender)
{
    const std::optional<QString> normal = data::normalizeGender(gender);
    if (normal == QStringLiteral("F"))
        return ReportGender::girl;
    if (normal == QStringLiteral("M") || gender.trimmed().toUpper() == u"G")
        return ReportGender::boy;
    return ReportGender::neither;
}

QList<PhysicalTestStats> testStatistics(const QList<ReportResultRow> &rows)
{
    QList<PhysicalTestStats> out;
    for (const auto &group : byTest(rows)) {
        PhysicalTestStats s;
        // The first row speaks for the whole group: its name, or its code when the name is empty,
        // and its unit.
        const ReportResultRow &first = *group.first();
        s.testName = first.testName.isEmpty() ? first.testCode : first.testName;
        s.unit = first.unit;
        GenderSums sums;
        std::array<int, 4> levels{};
        for (const ReportResultRow *row : group) {
            sums.add(row->value, row->gender);
            ++levels[size_t(levelIndex(row->level))];
        }
        sums.fill(s);
        // Levels 1, 3, 3 and none give 50, 0, 50 and 0 percent.
        for (size_t i = 0; i < 4; ++i)
            s.levelPercent[i] = 100.0 * levels[i] / double(group.size());
        out.append(s);
    }
    return out;
}

std::optional<PhysicalTestStats> bmiStatistics(const QList<ReportBmiRow> &rows)
{
    if (rows.isEmpty())
        return std::nullopt;
    PhysicalTestStats s;
    s.testName = QStringLiteral("Indice Masse Corporelle (IMC)");
    s.unit = QStringLiteral("kg/m²");
    s.hasLevels = false;
    GenderSums sums;
    for (const ReportBmiRow &row : rows)
        sums.add(row.bmi, row.gender);
    sums.fill(s);
    return s;
}

QList<TopPerformanceRow> topPerformances(const QList<ReportResultRow> &rows)
{
    QList<TopPerformanceRow> out;
    for (auto group : byTest(rows)) {
        // Direction is read from the group's first row only; any text but "lower", blank included,
        // ranks the largest first.
        const bool lower = group.first()->direction.trimmed().toLower() == u"lower";
        // Where more is better, a 0 is a test not done, not a performance.
        if (!lower)
            group.removeIf([](const ReportResultRow *row) { return !(row->value > 0); });
        // Equal values keep their incoming order, so row order decides which of them makes the
        // last of the four places.
        std::stable_sort(group.begin(), group.end(),
                         [lower](const ReportResultRow *a, const ReportResultRow *b) {
                             return lower ? a->value < b->value : a->value > b->value;
                         });
        for (qsizetype i = 0; i < group.size() && i < 4; ++i) {
            const ReportResultRow &row = *group.at(i);
            TopPerformanceRow top;
            top.className = row.className;
            // Everyone not read as a girl is shown as "G", even where reportGender would say
            // neither.
            top.sex = data::isGirl(row.gender) ? QStringLiteral("F") : QStringLiteral("G");
            top.performance = platform::formatFixed(row.value, 1) + u' ' + row.unit;
            top.studentName = row.studentName.isEmpty() ? QStringLiteral("Élève") : row.studentName;
            top.testName = row.testName;
            out.append(top);
        }
    }
    return out;
}

std::array<VmaGroupCounts, 3> vmaGroups(const QList<VmaSample> &samples)
{
    std::array<VmaGroupCounts, 3> out{};
    int kept = 0;
    for (const VmaSample &sample : samples) {
        if (!(sample.vma > 0))
            continue;
        // Counted before gender is read: a sample of neither gender stays in the divisor but joins
        // no group. With two boys in A, one girl in B and one neither, the shares are 50, 25 and
        // 0.
        ++kept;
        // The bounds belong to the upper group: 13.0 goes to A and 10.5 to B.
        VmaGroupCounts &g = out[sample.vma >= 13.0 ? 0 : sample.vma >= 10.5 ? 1 : 2];
        // A sample without a gender counts among the boys, as the groups have always counted.
        const QString gender = sample.gender.trimmed().isEmpty() ? QStringLiteral("M") : sample.gender;
        switch (reportGender(gender)) {
        case ReportGender::boy:
            ++g.boys;
            break;
        case ReportGender::girl:
            ++g.girls;
            break;
        case ReportGender::neither:
            break;
        }
    }
    for (VmaGroupCounts &g : out) {
        g.total = g.boys + g.girls;
        g.percent = kept > 0 ? 100.0 * g.total / kept : 0;
    }
    return out;
}

ReportKpis reportKpis(const QList<ReportResultRow> &rows, const QList<VmaSample> &samples)
{
    ReportKpis out{kNoFigure, kNoFigure, kNoFigure};
    double sum = 0;
    int count = 0;
    for (const VmaSample &s : samples) {
        if (s.vma > 0) {
            sum += s.vma;
            ++count;
        }
    }
    if (count > 0)
        out.meanVma = platform::formatFixed(sum / count, 1);
    if (!rows.isEmpty()) {
        int high = 0;
        // Slot 2 and up means level 3 or 4; a result without a level therefore counts towards
        // support.
        for (const ReportResultRow &row : rows)
            high += levelIndex(row.level) >= 2 ? 1 : 0;
        const double size = double(rows.size());
        out.acquired = platform::formatFixed(100.0 * high / size, 1);
        out.support = platform::formatFixed(100.0 * (size - high) / size, 1);
    }
    return out;
}

} // namespace zoz::physicaltests

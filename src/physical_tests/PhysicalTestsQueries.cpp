/*
 * Collects the raw rows of the analytic report from the database into one AnalyticReportSource. It
 * first settles which classes are meant, then uses the same class and exemption condition for
 * every later query: student counts, test results, BMI values and VMA samples. Retested students
 * are reduced to their newest row inside the SQL, so the loops simply copy. The class means are
 * the one figure averaged here; the other statistics are left to the code that receives the
 * source.
 */
#include "physical_tests/PhysicalTestsQueries.h"

#include "data/DatabaseSetup.h"
#include "data/sql/Database.h"
#include "domain/physical_tests/PhysicalProfileCalculator.h"

#include <QStringList>

namespace zoz::physicaltests {

namespace {

struct SelectedClass
{
    qint64 id = 0;
    QString name;
};

// A class asked for by id is read whatever its year and even when archived; without an id, the
// archive flag and the active year apply. The order by level, name and id is kept up to the class
// comparison in the report, and the id settles ties between equal names.
QList<SelectedClass> selectedClasses(data::Database &db, std::optional<qint64> classroomId)
{
    const data::Rows rows =
        classroomId ? db.query(QStringLiteral("SELECT id, name FROM classroom WHERE id = ?"), {*classroomId})
                    : db.query(QStringLiteral("SELECT id, name FROM classroom "
                                              "WHERE (is_archived = 0 OR is_archived IS NULL) "
                                              "AND school_year_id = ? ORDER BY level ASC, name ASC, id ASC"),
                               {data::setup::ensureActiveSchoolYear(db)});
    QList<SelectedClass> out;
    for (const QVariantMap &row : rows)
        out.append(
            {row.value(QStringLiteral("id")).toLongLong(), row.value(QStringLiteral("name")).toString()});
    return out;
}

// "?, ?, ?" and the ids, one placeholder per class.
std::pair<QString, QVariantList> idList(const QList<SelectedClass> &classes)
{
    // Marks and ids grow in the same loop, so their number and order agree, as positional binding
    // requires.
    QStringList marks;
    QVariantList ids;
    for (const SelectedClass &c : classes) {
        marks.append(QStringLiteral("?"));
        ids.append(c.id);
    }
    return {marks.join(QStringLiteral(", ")), ids};
}

QString text(const QVariantMap &row, const char *column)
{
    const QVariant v = row.value(QString::fromLatin1(column));
    return v.isNull() ? QString() : v.toString();
}

// A missing flag counts as not exempted. The condition relies on the student table having the
// alias s in each query that uses it.
constexpr auto kStudentFilter = "(s.is_exempted = 0 OR s.is_exempted IS NULL)";

// A retested student keeps one result per test and one measurement, the newest (the newest day,
// then the highest id), as the screen and the workbooks read them.
constexpr auto kLatestResults =
    "(SELECT * FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY student_id, test_code "
    "ORDER BY measured_date DESC, id DESC) AS newest FROM student_test_results) WHERE newest = 1)";
constexpr auto kLatestMeasurements =
    "(SELECT * FROM (SELECT *, ROW_NUMBER() OVER (PARTITION BY student_id "
    "ORDER BY measured_date DESC, id DESC) AS newest FROM student_anthropometry) WHERE newest = 1)";
// Matches on parts of the test code and expects the results under the alias r.
constexpr auto kVmaCodes =
    "(r.test_code LIKE '%vma%' OR r.test_code LIKE '%luc%' OR r.test_code LIKE '%shuttle%')";

} // namespace

AnalyticReportSource analyticReportSource(data::Database &db, std::optional<qint64> classroomId,
                                          const QString &classLabel)
{
    AnalyticReportSource out;
    out.classLabel = classLabel;
    const QList<SelectedClass> classes = selectedClasses(db, classroomId);
    // Leaves before a query with an empty IN list is built; the source then carries its label and
    // zero counts.
    if (classes.isEmpty())
        return out;
    const auto [marks, ids] = idList(classes);
    const QString inClasses = QStringLiteral("s.classroom_id IN (") + marks + QStringLiteral(") AND ") +
                              QString::fromLatin1(kStudentFilter);

    const data::Rows students =
        db.query(QStringLiteral("SELECT s.gender FROM student s WHERE ") + inClasses, ids);
    for (const QVariantMap &row : students) {
        // A student whose gender is neither enters no count, so boys plus girls can be fewer than
        // the students read.
        switch (reportGender(text(row, "gender"))) {
        case ReportGender::boy:
            ++out.boys;
            break;
        case ReportGender::girl:
            ++out.girls;
            break;
        case ReportGender::neither:
            break;
        }
    }

    if (!students.isEmpty()) {
        const data::Rows results = db.query(
            QStringLiteral("SELECT r.test_code, t.test_name, t.quality, t.unit, t.direction, r.result_value, "
                           "r.performance_level, s.gender, s.name AS student_name, c.name AS class_name "
                           "FROM ") +
                QString::fromLatin1(kLatestResults) +
                QStringLiteral(" r "
                               "JOIN physical_tests t ON t.test_code = r.test_code "
                               "JOIN student s ON s.id = r.student_id "
                               "JOIN classroom c ON c.id = s.classroom_id WHERE ") +
                inClasses + QStringLiteral(" ORDER BY t.quality ASC, t.test_name ASC, r.id ASC"),
            ids);
        for (const QVariantMap &row : results) {
            ReportResultRow r;
            r.testCode = text(row, "test_code");
            r.testName = text(row, "test_name");
            r.quality = text(row, "quality");
            r.unit = text(row, "unit");
            r.direction = text(row, "direction");
            r.value = row.value(QStringLiteral("result_value")).toDouble();
            // A null level leaves the field unset, because converting it would give 0 and pass for
            // a recorded level.
            const QVariant level = row.value(QStringLiteral("performance_level"));
            if (!level.isNull())
                r.level = level.toLongLong();
            r.gender = text(row, "gender");
            r.studentName = text(row, "student_name");
            r.className = text(row, "class_name");
            out.results.append(r);
        }
        for (const QVariantMap &row : db.query(
                 QStringLiteral("SELECT a.bmi, s.gender FROM ") + QString::fromLatin1(kLatestMeasurements) +
                     QStringLiteral(" a JOIN student s ON s.id = a.student_id WHERE a.bmi IS NOT NULL AND ") +
                     inClasses,
                 ids))
            out.bmi.append({row.value(QStringLiteral("bmi")).toDouble(), text(row, "gender")});
    }

    // VMA results converted from their stored form (a shuttle run stores its stages).
    QHash<qint64, std::pair<double, int>> perClass;
    // Read apart from the results above and without joining physical_tests, so a VMA result counts
    // here even if its test code has no row in that table.
    const data::Rows vma = db.query(
        QStringLiteral("SELECT r.test_code, r.result_value, s.gender, s.classroom_id FROM ") +
            QString::fromLatin1(kLatestResults) +
            QStringLiteral(" r JOIN student s ON s.id = r.student_id WHERE ") + inClasses +
            QStringLiteral(" AND ") + QString::fromLatin1(kVmaCodes) + QStringLiteral(" ORDER BY r.id ASC"),
        ids);
    for (const QVariantMap &row : vma) {
        const double kmh = PhysicalProfileCalculator::vmaFromEnduranceTest(
            text(row, "test_code"), row.value(QStringLiteral("result_value")).toDouble());
        // Written as a negation so that NaN is dropped too; kmh <= 0 would let it through.
        if (!(kmh > 0))
            continue;
        out.samples.append({text(row, "gender").trimmed().toUpper(), kmh});
        // The first access to a class creates a sum of 0.0 and a count of 0, so no separate setup
        // is needed.
        auto &sum = perClass[row.value(QStringLiteral("classroom_id")).toLongLong()];
        sum.first += kmh;
        ++sum.second;
    }
    // Goes through the classes and not the sums, which keeps their order and gives a class without
    // samples the mean 0.0 instead of a division by zero. Samples of 10, 12 and 14 give 36 / 3 =
    // 12.
    for (const SelectedClass &c : classes) {
        const auto sum = perClass.value(c.id);
        out.classes.append({c.name.isEmpty() ? QStringLiteral("Classe ") + QString::number(c.id) : c.name,
                            sum.second > 0 ? sum.first / sum.second : 0.0});
    }
    return out;
}

} // namespace zoz::physicaltests

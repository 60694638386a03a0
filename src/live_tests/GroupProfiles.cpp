/*
 * Gathers what is needed to group a class by physical profile: its name, students, tests, saved
 * groups and one computed profile for each student who isn't exempted. Repository rows arrive as
 * loose variants, so the helpers first turn them into typed records with fallbacks. Exempted
 * students stay in the student list without a profile, so the two lists can differ in length and
 * must not be matched by index.
 */
#include "live_tests/GroupProfiles.h"

#include "data/RepositoryHub.h"
#include "data/repositories/ClassroomRepository.h"
#include "data/repositories/CustomGroupRepository.h"
#include "data/repositories/PhysicalTestRepository.h"
#include "data/repositories/StudentRepository.h"
#include "domain/physical_tests/PhysicalProfileCalculator.h"

namespace zoz::livetests {

namespace {

std::optional<double> realOf(const QVariant &value)
{
    // A column missing from the row reads as an invalid variant and gives no value, as does text
    // that isn't a number. A stored 0 stays a real 0.
    if (!value.isValid() || value.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = value.toDouble(&ok);
    return ok ? std::optional(d) : std::nullopt;
}

qint64 integerOr(const QVariant &value, qint64 fallback)
{
    bool ok = false;
    const qint64 v = value.toLongLong(&ok);
    // A null takes the fallback too, so it can't pass for a stored 0.
    return ok && !value.isNull() ? v : fallback;
}

physicaltests::Student studentOf(const data::StudentRecord &r, qint64 classroomId)
{
    physicaltests::Student s;
    s.id = r.id.value_or(0);
    // A record without a class gets the one being loaded, an unset id becomes 0 and an unset
    // gender counts as "M".
    s.classId = r.classroomId.value_or(classroomId);
    s.name = r.name;
    s.number = r.numero.value_or(QString());
    s.massarCode = r.massarCode.value_or(QString());
    s.heightCm = r.heightCm;
    s.weightKg = r.weightKg;
    s.gender = r.gender.value_or(QStringLiteral("M"));
    s.isExempted = r.isExempted;
    return s;
}

} // namespace

ClassProfiles loadClassProfiles(data::RepositoryHub &hub, qint64 classroomId,
                                const QList<physicaltests::QualityWeight> &weights, bool readHeartRate)
{
    ClassProfiles out;
    // An unknown class leaves the name at its default and loading goes on.
    if (const auto classroom = hub.classroomRepository()->getClassroomById(classroomId))
        out.className = classroom->name;
    QList<data::StudentRecord> records = hub.studentRepository()->getStudentsByClassroom(classroomId);
    // When the class query finds nobody, the students are picked from the full list instead. A
    // record with no class id never equals classroomId, so it is left out.
    if (records.isEmpty()) {
        for (const data::StudentRecord &r : hub.studentRepository()->getAllStudentsWithAnthropometry()) {
            if (r.classroomId == classroomId)
                records.append(r);
        }
    }
    for (const data::StudentRecord &r : records)
        out.students.append(studentOf(r, classroomId));
    const auto tests = hub.physicalTestRepository();
    out.tests = tests->getPhysicalTests();
    for (const physicaltests::Student &s : std::as_const(out.students)) {
        if (s.isExempted)
            continue;
        // Stays empty when the student has no anthropometry row, which tells the calculator that
        // nothing was measured.
        std::optional<data::AnthropometryRecord> measured;
        if (const auto row = tests->getLatestAnthropometry(s.id)) {
            data::AnthropometryRecord a;
            a.id = integerOr(row->value(QStringLiteral("id")), 0);
            a.studentId = s.id;
            a.heightCm = realOf(row->value(QStringLiteral("height_cm")));
            // Height and weight fall back separately: a row with 162 cm and no weight, for a
            // student recorded at 50 kg, gives 162 and 50.
            if (!a.heightCm)
                a.heightCm = s.heightCm;
            a.weightKg = realOf(row->value(QStringLiteral("weight_kg")));
            if (!a.weightKg)
                a.weightKg = s.weightKg;
            a.bmi = realOf(row->value(QStringLiteral("bmi"))).value_or(0);
            // Without readHeartRate every measured student gets 70, so a stored heart rate can't
            // influence the profiles.
            a.restingHeartRate =
                readHeartRate ? integerOr(row->value(QStringLiteral("heart_rate_rest")), 70) : 70;
            measured = a;
        }
        QList<data::PhysicalTestResult> results; // newest first, as the repository reads them
        for (const QVariantMap &row : tests->getStudentTestResults(s.id)) {
            data::PhysicalTestResult r;
            r.id = integerOr(row.value(QStringLiteral("id")), 0);
            r.studentId = s.id;
            r.sessionId = integerOr(row.value(QStringLiteral("session_id")), 1);
            r.testCode = row.value(QStringLiteral("test_code")).toString();
            // A missing result stays unset rather than 0, while a missing session or level becomes
            // 1.
            r.resultValue = realOf(row.value(QStringLiteral("result_value")));
            r.performanceLevel = integerOr(row.value(QStringLiteral("performance_level")), 1);
            results.append(r);
        }
        // A retested student is grouped on his newest result of each test, as the physical tests
        // screen and the analytic report read him.
        out.profiles.append(physicaltests::PhysicalProfileCalculator::computeProfile(
            measured, out.tests, physicaltests::PhysicalProfileCalculator::newestResults(results), s,
            weights));
    }
    out.savedGroups = hub.customGroupRepository()->getCustomGroups(classroomId);
    return out;
}

} // namespace zoz::livetests

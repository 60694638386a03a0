/*
 * Collects the identity fields of a report from the first professor profile. loadReportHeaderInfo
 * takes the school year label before submitting its job, and the job reads the profile through
 * readReportHeaderInfo. Both begin from or fall back to a record of dashes, so a missing profile
 * or a failed read still gives a printable result that keeps the school year.
 */
#include "export_kit/ReportHeaderInfo.h"

#include "data/DatabaseHelper.h"
#include "domain/school/SchoolYearRules.h"
#include "data/repositories/ProfessorRepository.h"
#include "data/sql/DbWorker.h"
#include "platform/Log.h"

#include <exception>

namespace zoz::exportkit {

namespace {

QString orDash(const QString &text)
{
    return text.isEmpty() ? QStringLiteral("—") : text;
}

ReportHeaderInfo dashes(const QString &schoolYear)
{
    ReportHeaderInfo info;
    info.schoolYear = orDash(schoolYear);
    return info;
}

} // namespace

QString professorNameAsTyped(const QString &firstName, const QString &lastName)
{
    // The outer trim removes the joining blank when one part is missing; with both missing the
    // result is empty and orDash turns it into a dash.
    return QString(lastName.trimmed() + u' ' + firstName.trimmed()).trimmed();
}

ReportHeaderInfo readReportHeaderInfo(data::Database &db, const QString &schoolYear)
{
    ReportHeaderInfo info = dashes(schoolYear);
    try {
        using data::ProfessorRepository;
        const auto profile = ProfessorRepository::readProfile(db, ProfessorRepository::Check::Lenient);
        if (!profile)
            return info;
        info.professorName = orDash(professorNameAsTyped(profile->firstName, profile->lastName));
        info.establishment = orDash(profile->establishment.value_or(QString()).trimmed());
        info.direction = orDash(profile->direction.value_or(QString()).trimmed());
        info.academy = orDash(profile->academie.value_or(QString()).trimmed());
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("loadReportHeaderInfo: ") + QString::fromUtf8(e.what()));
    }
    return info;
}

QFuture<ReportHeaderInfo> loadReportHeaderInfo(data::DbWorker &worker, data::DatabaseHelper &helper)
{
    const QString schoolYear = data::currentSchoolYearLabel();
    // The job holds a bare pointer to the helper, which must stay alive until the job has run.
    return worker.submit([schoolYear, helper = &helper] {
        // Opening the connection happens outside the try block of readReportHeaderInfo, so its
        // exceptions are caught here.
        try {
            return readReportHeaderInfo(*helper->database(), schoolYear);
        } catch (const std::exception &e) {
            platform::Log::line(QStringLiteral("loadReportHeaderInfo: ") + QString::fromUtf8(e.what()));
        } catch (...) {
        }
        return dashes(schoolYear);
    });
}

} // namespace zoz::exportkit

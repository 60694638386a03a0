#include "export_kit/ReportHeaderInfo.h"

#include "data/DatabaseHelper.h"
#include "domain/school/SchoolYearRules.h"
#include "data/sql/Database.h"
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

ReportHeaderInfo readReportHeaderInfo(data::Database &db, const QString &schoolYear)
{
    ReportHeaderInfo info = dashes(schoolYear);
    try {
        const data::Rows rows = db.query(QStringLiteral("SELECT * FROM professor_profile LIMIT 1"));
        if (rows.isEmpty())
            return info;
        const data::Row &row = rows.first();
        auto field = [&row](const char *name) { return row.value(QLatin1String(name)).toString().trimmed(); };
        const QString name = QString(field("first_name") + u' ' + field("last_name")).trimmed();
        info.professorName = orDash(name);
        info.establishment = orDash(field("establishment"));
        info.direction = orDash(field("direction"));
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("loadReportHeaderInfo: ") + QString::fromUtf8(e.what()));
    }
    return info;
}

QFuture<ReportHeaderInfo> loadReportHeaderInfo(data::DbWorker &worker, data::DatabaseHelper &helper)
{
    const QString schoolYear = data::currentSchoolYearLabel();
    return worker.submit([schoolYear, helper = &helper] {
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

/*
 * Derives the school year's label from a date.
 */
#include "domain/school/SchoolYearRules.h"

#include "platform/Clock.h"

namespace zoz::data {

QString schoolYearLabelFor(const QDate &date)
{
    // September opens a new year: 31 August 2025 gives 2024/2025, 1 September 2025 gives
    // 2025/2026.
    const int start = date.month() < 9 ? date.year() - 1 : date.year();
    return QString::number(start) + u'/' + QString::number(start + 1);
}

QString currentSchoolYearLabel()
{
    return schoolYearLabelFor(platform::Clock::today());
}

} // namespace zoz::data

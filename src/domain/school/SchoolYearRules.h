#pragma once

#include <QDateTime>
#include <QString>

namespace zoz::data {

// "2024/2025" for any day from 1 September 2024 to 31 August 2025.
QString schoolYearLabelFor(const QDate &date);
// The label of today's school year (injectable clock).
QString currentSchoolYearLabel();

} // namespace zoz::data

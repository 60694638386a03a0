#pragma once

#include "domain/physical_tests/AnalyticReportStats.h"

#include <optional>

namespace zoz::data {
class Database;
}

namespace zoz::physicaltests {

// The analytic report's rows: one class, or every class of the active school year that is not
// archived. Students are the classes' students who are not exempted. Throws on a failed read.
AnalyticReportSource analyticReportSource(data::Database &db, std::optional<qint64> classroomId,
                                          const QString &classLabel);

} // namespace zoz::physicaltests

#pragma once

#include <QString>

namespace zoz::assessment {

// The attendance codes of the summative screen, each test on the code trimmed and upper-cased
// ("P" when the student has none). They differ on purpose: the list order, the rows that can be
// scored and the members of the stored groups do not drop the same students.

// Listed last and left out of newly formed groups: "A", "ABS", "ST", "M", "MAL".
bool isUnavailableCode(const QString &code);
// A row that cannot be scored: "A", "ST", "M" ("ABS" and "MAL" are still scored).
bool isNotAssessableCode(const QString &code);
// Kept in a stored temporary group: anything but "A", "ABS", "M", "MAL" ("ST" stays).
bool isPresentForGroupsCode(const QString &code);

} // namespace zoz::assessment

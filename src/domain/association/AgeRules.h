#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace zoz::association {

// Birth dates as stored (typed by hand, read from Massar workbooks with Arabic-Indic digits or a
// time part, or ISO text). Ages are in whole years at platform::Clock's today. The three age
// readers differ on purpose: the screen's is tolerant, the ranking's and the exports' read only
// what their callers always read, and give negative ages for dates in the future.

// The tolerant reading: day/month/year or year/month/day with "/", "." or "-", a time part
// dropped, Arabic-Indic digits, out-of-range days and months carried over; else ISO 8601.
std::optional<QDate> parseBirthDate(const std::optional<QString> &text);

// The age in whole years between two dates (negative when born after `on`).
int ageOn(const QDate &birth, const QDate &on);

// From parseBirthDate; none for a date in the future.
std::optional<int> ageFromBirthDate(const std::optional<QString> &text);
// "U12" up to 12 (a negative age included), "U15" to 15, "U18" to 18, else "+18"; unknown for none.
QString categoryForAge(std::optional<int> age, const QString &unknown);
// "U12", "U15", "U18", "+18", or "—" when the age is unknown.
QString assAgeCategory(const std::optional<QString> &text);
// "17/04/2009 (12 ans)", the date alone for a date in the future, or "N/A".
QString formatBirthDateWithAge(const std::optional<QString> &text);
// The talent ranking's reading: both orders rebuilt as padded ISO text.
std::optional<int> rankingAgeFromBirthDate(const std::optional<QString> &text);
// The exports' reading: a year-first text is read as ISO as it is, a day-first one rebuilt.
std::optional<int> exportAgeFromBirthDate(const std::optional<QString> &text);

// ISO 8601 date or date-time ("2009-04-17", "20090417", "2009-04-17 08:30", "…T08:30:00Z"),
// ASCII digits only; the date part, days and months carried over.
std::optional<QDate> readIsoDate(const QString &text);

} // namespace zoz::association

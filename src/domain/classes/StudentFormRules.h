#pragma once

#include <QString>

#include <optional>

namespace zoz::data {
struct StudentRecord;
}

namespace zoz::classes {

// The first broken rule of a student's form, as the form tells it; none when it may be saved.
// Bounds are accepted (50 and 250 cm, 20 and 200 kg); an absent height or weight passes.
std::optional<QString> validateStudentInput(const QString &name, const QString &gender,
                                            std::optional<double> heightCm, std::optional<double> weightKg);

// A height or weight typed with "," or "." as decimal point; none when blank or not a number.
std::optional<double> readMeasure(const QString &text);
// A stored measure as the form shows it: at least one decimal ("165.0"), "." as decimal point.
QString measureText(std::optional<double> value);

// The students the class list shows: exempted only (whatever the gender filter), else the
// gender filter ("ALL", "M", "F", exact), then the search on name, number and Massar code (in
// any case, blanks around ignored); ordered by number, a missing or unreadable one last, then
// by name.
bool matchesStudentFilters(const data::StudentRecord &student, const QString &searchQuery,
                           const QString &genderFilter, bool exemptedOnly);
int compareStudentsForList(const data::StudentRecord &a, const data::StudentRecord &b);

} // namespace zoz::classes

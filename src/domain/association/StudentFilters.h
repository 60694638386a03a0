#pragma once

#include "domain/school/StudentRecord.h"

#include <QSet>
#include <QString>

#include <optional>

namespace zoz::association {

// The students tab's filters; they live as long as the screen and survive its reloads.
struct AssFilters
{
    QString searchText;
    // None: every student; kNoClassKey: students without a class key; else one class key.
    std::optional<qint64> classFilter;
    QString teamFilter = QStringLiteral("ALL");     // "ALL", "IN_TEAM", "NO_TEAM"
    QString genderFilter = QStringLiteral("ALL");   // "ALL", "M", "F"
    QString categoryFilter = QStringLiteral("ALL"); // "ALL", "U12", "U15", "U18", "+18"

    bool operator==(const AssFilters &) const = default;
};

inline constexpr qint64 kNoClassKey = -1;

// Class, team, gender (the shared gender reading), age category and search on name, Massar code
// and number, in that order.
bool matchesFilters(const data::StudentRecord &student, const AssFilters &filters,
                    const QSet<qint64> &studentsInTeams);

// The category chips' values and their labels ("U15" -> "U15 (13-15 ans)").
const QStringList &categoryChipValues();
QString categoryChipLabel(const QString &value);

// Shown as a girl: the stored gender read as "F" by the shared rule.
bool isGirlStudent(const data::StudentRecord &student);

} // namespace zoz::association

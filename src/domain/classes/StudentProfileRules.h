#pragma once

#include <QDate>
#include <QString>

#include <optional>

namespace zoz::classes {

// "15/03/2010 (14 ans)"; a text that is not an ISO date is shown as stored, without an age;
// "Non renseignée" when there is none.
QString birthDateWithAge(const std::optional<QString> &birthDate, const QDate &today);

// The student file shows everyone who is not a boy as a girl; an absent gender is a boy's.
bool isBoyOnProfile(const std::optional<QString> &gender);

} // namespace zoz::classes

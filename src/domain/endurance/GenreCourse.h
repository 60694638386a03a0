#pragma once

#include <QString>

namespace zoz::endurance {

// The runner's gender for the analysis and the levels.
enum class GenreCourse { garcon, fille };

// "GenreCourse.garcon", "GenreCourse.fille".
QString genreCourseText(GenreCourse genre);
// A girl when data::isGirl says so, else a boy (the stored letters and the French and Arabic
// words alike; "GenreCourse.garcon" is a boy).
GenreCourse genreCourseOf(const QString &gender);

} // namespace zoz::endurance

/*
 * Converts a runner's gender between its text form and the enum, treating whatever is not
 * recognised as a girl as a boy.
 */
#include "domain/endurance/GenreCourse.h"

#include "domain/school/SchoolLevel.h"

namespace zoz::endurance {

QString genreCourseText(GenreCourse genre)
{
    return genre == GenreCourse::garcon ? QStringLiteral("GenreCourse.garcon")
                                        : QStringLiteral("GenreCourse.fille");
}

GenreCourse genreCourseOf(const QString &gender)
{
    // Matched here so that text from genreCourseText reads back correctly without relying on
    // isGirl.
    if (gender.trimmed() == genreCourseText(GenreCourse::fille))
        return GenreCourse::fille;
    return data::isGirl(gender) ? GenreCourse::fille : GenreCourse::garcon;
}

} // namespace zoz::endurance

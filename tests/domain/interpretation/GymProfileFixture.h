/*
 * Builds gymnastics profiles for tests from short lists of element ids and ratings, so a test can
 * state a whole class in a few lines and refer to students by their position.
 */
#pragma once

#include "domain/gymnastics/GymStudentProfile.h"

#include <QList>
#include <QString>

#include <utility>

namespace zoz::testfixture {

// A student rated on catalogue elements: (element id, 1 for N1 .. 3 for N3).
struct RatedStudent
{
    QString gender;
    QList<std::pair<const char *, int>> ratings;
};

inline gymnastics::GymStudentProfile gymProfile(qint64 id, const RatedStudent &entry)
{
    gymnastics::GymRatings ratings;
    // The ratings count from 1 while the enum values count from 0, so 1 becomes MasteryLevel(0). A
    // value outside 1 to 3 is not caught here.
    for (const auto &[key, value] : entry.ratings)
        ratings.insert(QString::fromLatin1(key), gymnastics::MasteryLevel(value - 1));
    return gymnastics::GymStudentProfile::fromRatings(id, QStringLiteral("Élève %1").arg(id), entry.gender,
                                                      ratings);
}

// Student ids from 1, in order.
inline QList<gymnastics::GymStudentProfile> gymProfiles(const QList<RatedStudent> &rated)
{
    QList<gymnastics::GymStudentProfile> out;
    for (int i = 0; i < rated.size(); ++i)
        out << gymProfile(i + 1, rated.at(i));
    return out;
}

inline QList<RatedStudent> repeated(int count, const RatedStudent &entry)
{
    return QList<RatedStudent>(count, entry);
}

} // namespace zoz::testfixture

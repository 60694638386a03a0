#pragma once

#include "domain/gymnastics/GymStudentProfile.h"

#include <QList>
#include <QString>

#include <utility>

namespace zoz::testfixture {

// A student rated on catalogue elements: (element id, 1 for N1 .. 3 for N3).
struct GymStudentSpec
{
    QString gender;
    QList<std::pair<const char *, int>> ratings;
};

inline gymnastics::GymStudentProfile gymProfile(qint64 id, const GymStudentSpec &spec)
{
    gymnastics::GymRatings ratings;
    for (const auto &[key, value] : spec.ratings)
        ratings.insert(QString::fromLatin1(key), gymnastics::MasteryLevel(value - 1));
    return gymnastics::GymStudentProfile::fromRatings(id, QStringLiteral("Élève %1").arg(id), spec.gender,
                                                      ratings);
}

// Student ids from 1, in order.
inline QList<gymnastics::GymStudentProfile> gymProfiles(const QList<GymStudentSpec> &specs)
{
    QList<gymnastics::GymStudentProfile> out;
    for (int i = 0; i < specs.size(); ++i)
        out << gymProfile(i + 1, specs.at(i));
    return out;
}

inline QList<GymStudentSpec> repeated(int count, const GymStudentSpec &spec)
{
    return QList<GymStudentSpec>(count, spec);
}

} // namespace zoz::testfixture

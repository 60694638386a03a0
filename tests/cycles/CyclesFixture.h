/*
 * Prepares a temporary database for the cycle tests and fills it through small helpers.
 * Construction makes the profile, reinitializes the hub and keeps the id of the active school
 * year, which the helpers use by default. Tests then usually add classes first, because students()
 * and a class's own cycle need the class id. The helpers insert rows directly, so no notifier or
 * screen takes part in the preparation.
 */
#pragma once

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "testkit/TempProfile.h"

#include <QList>
#include <QString>

#include <memory>

// A temporary profile with classes, students and cycles written straight into the database.
struct CyclesFixture
{
    // The default initializer runs before the constructor body, so the profile already exists when
    // the hub is reinitialized.
    std::unique_ptr<zoz::testkit::TempProfile> profile = std::make_unique<zoz::testkit::TempProfile>();
    qint64 year = 0;

    CyclesFixture()
    {
        zoz::data::RepositoryHub::instance().reinitialize().waitForFinished();
        year = zoz::data::RepositoryHub::instance().getActiveSchoolYearId().result();
    }
    // Asks the helper for the database on each call and keeps no handle in the fixture.
    zoz::data::Database &db() { return *zoz::data::DatabaseHelper::instance().database(); }
    qint64 insert(const QString &table, const QVariantMap &row) { return db().insert(table, row); }
    qint64 count(const QString &sql, const QVariantList &args = {})
    {
        return db().scalar(sql, args).toLongLong();
    }

    // A schoolYear of 0 means the active year.
    qint64 classroom(const QString &name, const QString &level, qint64 schoolYear = 0)
    {
        return insert(QStringLiteral("classroom"),
                      {{QStringLiteral("name"), name},
                       {QStringLiteral("level"), level},
                       {QStringLiteral("school_year_id"), schoolYear ? schoolYear : year}});
    }
    // Names and numbers count from 1: the prefix "B" with n = 5 gives B1 to B5. The ids come back
    // in that order, so ids[0] is number 1.
    QList<qint64> students(qint64 classroomId, int n, const QString &prefix)
    {
        QList<qint64> ids;
        for (int i = 1; i <= n; ++i)
            ids.append(insert(QStringLiteral("student"),
                              {{QStringLiteral("classroom_id"), classroomId},
                               {QStringLiteral("name"), QString(prefix + QString::number(i))},
                               {QStringLiteral("numero"), QString::number(i)},
                               {QStringLiteral("gender"), QStringLiteral("M")}}));
        return ids;
    }
    // A cycle with its twelve sessions; the ids of the sessions by number.
    QList<qint64> cycle(qint64 *cycleId, int number, int semester, const QVariant &classroomId = {},
                        qint64 schoolYear = 0, const QString &sport = QStringLiteral("Football"))
    {
        *cycleId = insert(QStringLiteral("cycle"),
                          {{QStringLiteral("school_year_id"), schoolYear ? schoolYear : year},
                           {QStringLiteral("classroom_id"), classroomId},
                           {QStringLiteral("cycle_number"), number},
                           {QStringLiteral("semester"), semester},
                           {QStringLiteral("sport_name"), sport}});
        // Ordered by number: sessions[0] is session 1 and sessions[11] is session 12.
        QList<qint64> sessions;
        for (int n = 1; n <= 12; ++n)
            sessions.append(insert(QStringLiteral("session"), {{QStringLiteral("cycle_id"), *cycleId},
                                                               {QStringLiteral("session_number"), n}}));
        return sessions;
    }
};

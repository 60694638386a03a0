/*
 * Prepares two TC classes of three students each and offers builders for the rows a summative test
 * adds itself. The constructor opens a temporary profile, reinitialises the repositories, clears
 * the cached temporary groups and then fills the tables. It inserts no cycle: a test calls cycle()
 * and passes the returned id on to performance(). The inserts go directly to the database and
 * bypass the repositories, and the ids they return are what links the rows together.
 */
#pragma once

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "domain/diagnostic/TemporaryGroupsStorageService.h"
#include "testkit/TempProfile.h"

#include <QList>
#include <QString>

#include <memory>

// A temporary profile: two classes sharing one cycle of the school year, written straight into
// the database.
struct SummativeFixture
{
    // Created before the constructor body runs, so the repositories are reinitialised with the
    // temporary profile already in place.
    std::unique_ptr<zoz::testkit::TempProfile> profile = std::make_unique<zoz::testkit::TempProfile>();
    qint64 year = 0;
    qint64 classA = 0;
    qint64 classB = 0;
    QList<qint64> studentsA;
    QList<qint64> studentsB;

    SummativeFixture()
    {
        // The wait matters: the year id is read on the next line and then written into every
        // classroom and cycle.
        zoz::data::RepositoryHub::instance().reinitialize().waitForFinished();
        year = zoz::data::RepositoryHub::instance().getActiveSchoolYearId().result();
        // The service is reached through a shared instance that outlives one fixture, so groups
        // cached by an earlier test are dropped before new rows are made.
        zoz::diagnostic::TemporaryGroupsStorageService::instance().clearCache();
        // Needs year to be set already, since classroom() writes it into the row.
        classA = classroom(QStringLiteral("TC1"), QStringLiteral("TC"));
        classB = classroom(QStringLiteral("TC2"), QStringLiteral("TC"));
        studentsA = students(classA, 3, QStringLiteral("A"));
        studentsB = students(classB, 3, QStringLiteral("B"));
    }
    zoz::data::Database &db() { return *zoz::data::DatabaseHelper::instance().database(); }
    qint64 insert(const QString &table, const QVariantMap &row) { return db().insert(table, row); }
    qint64 count(const QString &sql, const QVariantList &args = {})
    {
        return db().scalar(sql, args).toLongLong();
    }

    qint64 classroom(const QString &name, const QString &level)
    {
        return insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                    {QStringLiteral("level"), level},
                                                    {QStringLiteral("school_year_id"), year}});
    }
    QList<qint64> students(qint64 classroomId, int n, const QString &prefix)
    {
        // Ids come back in numero order. With n = 3 and prefix A the names are A1, A2 and A3; with
        // n = 0 the loop does not run and the list is empty.
        QList<qint64> ids;
        for (int i = 1; i <= n; ++i)
            ids.append(insert(QStringLiteral("student"),
                              {{QStringLiteral("classroom_id"), classroomId},
                               {QStringLiteral("name"), QString(prefix + QString::number(i))},
                               {QStringLiteral("numero"), QString::number(i)},
                               {QStringLiteral("gender"), QStringLiteral("M")}}));
        return ids;
    }
    // The default classroomId is an invalid QVariant, so the cycle names no class and can serve
    // both; pass classA or classB to tie it to one.
    qint64 cycle(const QString &sport, const QVariant &classroomId = {}, int number = 1)
    {
        return insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), year},
                                                {QStringLiteral("classroom_id"), classroomId},
                                                {QStringLiteral("cycle_number"), number},
                                                {QStringLiteral("semester"), 1},
                                                {QStringLiteral("sport_name"), sport}});
    }
    void performance(qint64 cycleId, qint64 studentId, double value)
    {
        // Each call inserts its own scale row, even for the same cycle and event, so two
        // performances never share a bareme_id. The scale has to come first because the evaluation
        // stores its id.
        const qint64 bareme = insert(QStringLiteral("athletics_bareme"),
                                     {{QStringLiteral("cycle_id"), cycleId},
                                      {QStringLiteral("event_name"), QStringLiteral("x")},
                                      {QStringLiteral("level"), QStringLiteral("TC")},
                                      {QStringLiteral("measure_type"), QStringLiteral("time")},
                                      {QStringLiteral("max_score"), 6.0}});
        insert(QStringLiteral("athletics_eval"), {{QStringLiteral("student_id"), studentId},
                                                  {QStringLiteral("cycle_id"), cycleId},
                                                  {QStringLiteral("bareme_id"), bareme},
                                                  {QStringLiteral("performance_value"), value}});
    }
};

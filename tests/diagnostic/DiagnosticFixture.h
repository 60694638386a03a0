/*
 * Prepares a fresh profile with classes and students, and gives diagnostic tests short helpers
 * that insert cycles, criteria and evaluations and return ids where later rows need them. The
 * constructor resets the shared singletons first and seeds afterwards, since the classes need the
 * active school year. The helpers write through the same database singleton that the constructor
 * set up, so a fixture must be alive while they are used. A small counting port beside it records
 * how often a mutation was reported.
 */
#pragma once

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "domain/diagnostic/TemporaryGroupsStorageService.h"
#include "testkit/TempProfile.h"

#include <QList>
#include <QString>

#include <memory>

// A temporary profile: two classes of three sharing the cycles of the school year, written
// straight into the database.
struct DiagnosticFixture
{
    // Being a default initializer, this creates the profile before the constructor body touches
    // the hub. As the first member it is also destroyed after the others.
    std::unique_ptr<zoz::testkit::TempProfile> profile = std::make_unique<zoz::testkit::TempProfile>();
    qint64 year = 0;
    qint64 classA = 0;
    qint64 classB = 0;
    QList<qint64> studentsA;
    QList<qint64> studentsB;

    DiagnosticFixture()
    {
        // Blocks until the hub is ready again; the school year on the next line is asked from that
        // hub.
        zoz::data::RepositoryHub::instance().reinitialize().waitForFinished();
        year = zoz::data::RepositoryHub::instance().getActiveSchoolYearId().result();
        // The service is a singleton that outlives a fixture, so groups cached by an earlier test
        // are dropped before new ids are handed out.
        zoz::diagnostic::TemporaryGroupsStorageService::instance().clearCache();
        classA = classroom(QStringLiteral("TC1"), QStringLiteral("TC"));
        classB = classroom(QStringLiteral("TC2"), QStringLiteral("TC"));
        studentsA = students(classA, 3, QStringLiteral("A"));
        studentsB = students(classB, 3, QStringLiteral("B"));
    }
    // Fetched anew on each call rather than stored, so no reference is held from before the
    // reinitialization.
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
    // The class id is a QVariant so that a null one can be passed for a student without a class.
    // Names and numbers count from 1: prefix A and n = 3 give A1, A2, A3.
    QList<qint64> students(const QVariant &classroomId, int n, const QString &prefix)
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
    // By default the class id is null, which ties the cycle to the school year alone. The semester
    // is fixed at 1.
    qint64 cycle(const QString &sport, const QVariant &classroomId = {}, int number = 1)
    {
        return insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), year},
                                                {QStringLiteral("classroom_id"), classroomId},
                                                {QStringLiteral("cycle_number"), number},
                                                {QStringLiteral("semester"), 1},
                                                {QStringLiteral("sport_name"), sport}});
    }
    // One criterion of the cycle at the TC level with its descriptors (practice levels 1..n).
    QList<qint64> criterion(qint64 cycleId, const QString &label, int descriptors,
                            const QString &type = QStringLiteral("individual"))
    {
        const qint64 id = insert(QStringLiteral("assessment_criterion"),
                                 {{QStringLiteral("cycle_id"), cycleId},
                                  {QStringLiteral("school_level"), QStringLiteral("TC")},
                                  {QStringLiteral("label"), label},
                                  {QStringLiteral("type"), type},
                                  {QStringLiteral("max_points"), 4.0}});
        // With the criterion at index 0, subs[n] is the descriptor of practice level n. Its points
        // equal its level, so four descriptors reach the maximum of 4.0 and a fifth would exceed
        // it.
        QList<qint64> subs{id};
        for (int level = 1; level <= descriptors; ++level)
            subs.append(insert(QStringLiteral("assessment_sub_criterion"),
                               {{QStringLiteral("criterion_id"), id},
                                {QStringLiteral("label"), QStringLiteral("N%1").arg(level)},
                                {QStringLiteral("points"), 1.0 * level},
                                {QStringLiteral("practice_level"), level}}));
        return subs; // the criterion's id, then its descriptors'
    }
    // The level is stored as given and isn't compared with the practice level of subId, so the
    // caller must keep the two consistent.
    void pick(qint64 cycleId, qint64 studentId, qint64 subId, const QString &level)
    {
        insert(QStringLiteral("diagnostic_eval"), {{QStringLiteral("cycle_id"), cycleId},
                                                   {QStringLiteral("student_id"), studentId},
                                                   {QStringLiteral("sub_criterion_id"), subId},
                                                   {QStringLiteral("selected_level"), level}});
    }
    // Each call adds a bareme of its own, named after the student (x7 for id 7), so students don't
    // share one and a second call for the same student adds another.
    void performance(qint64 cycleId, qint64 studentId, double value, double collective = 0)
    {
        const qint64 bareme = insert(QStringLiteral("athletics_bareme"),
                                     {{QStringLiteral("cycle_id"), cycleId},
                                      {QStringLiteral("event_name"), QStringLiteral("x%1").arg(studentId)},
                                      {QStringLiteral("level"), QStringLiteral("TC")},
                                      {QStringLiteral("measure_type"), QStringLiteral("time")},
                                      {QStringLiteral("max_score"), 6.0}});
        insert(QStringLiteral("athletics_diagnostic_eval"),
               {{QStringLiteral("student_id"), studentId},
                {QStringLiteral("cycle_id"), cycleId},
                {QStringLiteral("bareme_id"), bareme},
                {QStringLiteral("performance_value"), value},
                {QStringLiteral("collective_score"), collective}});
    }
    // The total is a QVariant so that a missing time can be stored, and the laps are written as
    // raw text without being parsed.
    void run(qint64 cycleId, qint64 studentId, const QVariant &total, const QString &laps, int stops = 0)
    {
        insert(QStringLiteral("course_duree_eval"),
               {{QStringLiteral("cycle_id"), cycleId},
                {QStringLiteral("student_id"), studentId},
                {QStringLiteral("eval_type"), QStringLiteral("diagnostic")},
                {QStringLiteral("total_time_seconds"), total},
                {QStringLiteral("lap_times_json"), laps},
                {QStringLiteral("stops_count"), stops}});
    }
    // Makes later inserts into the table fail, to test error paths, so seed its rows first. The
    // name is spliced into the text because SQL can't bind identifiers. ABORT undoes the failing
    // statement only and leaves an open transaction to its owner. A second call for the same table
    // fails, as the trigger already exists.
    void refuse(const QString &table)
    {
        db().execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 BEGIN SELECT RAISE(ABORT, "
                                    "'refused'); END")
                         .arg(table));
    }
};

// Counts notifications and does nothing else. The counter is a plain int that is never reset here,
// so compare it with its earlier value and notify from one thread.
struct CountedMutations : zoz::app::LocalMutationPort
{
    int count = 0;
    void notifyLocalMutation() override { ++count; }
};

/*
 * Sets up a throwaway database with two classes, one cycle and two students, and builds the lap
 * timing requests and stored runs that go with them. The constructor inserts the rows in
 * dependency order and keeps their ids, which the helpers then reuse. Tests write and read through
 * the same database object as the helpers. CountingMutations stands beside it to count the change
 * notifications a save sends.
 */
#pragma once

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "endurance/LapTiming.h"
#include "testkit/TempProfile.h"

#include <QString>

#include <memory>

// Lets a test tell one notification from none or several, which a plain flag could not.
class CountingMutations final : public zoz::app::LocalMutationPort
{
public:
    void notifyLocalMutation() override { ++count; }
    int count = 0;
};

// A temporary profile: an endurance cycle of the year shared by a TC class (Yassine, a boy) and a
// 2BAC class (Salma, a girl), written straight into the database.
struct EnduranceFixture
{
    // A member initializer runs before the constructor body, so the temporary profile already
    // exists when the hub is reinitialized.
    std::unique_ptr<zoz::testkit::TempProfile> profile = std::make_unique<zoz::testkit::TempProfile>();
    qint64 year = 0;
    qint64 tcClass = 0;
    qint64 bacClass = 0;
    qint64 cycle = 0;
    qint64 boy = 0;
    qint64 girl = 0;

    EnduranceFixture()
    {
        // Blocks until the hub is ready; the active year and every insert below depend on it.
        zoz::data::RepositoryHub::instance().reinitialize().waitForFinished();
        year = zoz::data::RepositoryHub::instance().getActiveSchoolYearId().result();
        tcClass = classroom(QStringLiteral("TC 3"), QStringLiteral("TC"));
        bacClass = classroom(QStringLiteral("2BAC SP1"), QStringLiteral("2BAC"));
        // The cycle row names the TC class only. The 2BAC girl's runs use the same cycle id, so
        // her level shows through her class and not through the cycle.
        cycle = insert(QStringLiteral("cycle"),
                       {{QStringLiteral("school_year_id"), year},
                        {QStringLiteral("classroom_id"), tcClass},
                        {QStringLiteral("cycle_number"), 2},
                        {QStringLiteral("semester"), 1},
                        {QStringLiteral("sport_name"), QStringLiteral("Course en durée")},
                        {QStringLiteral("sport_type"), QStringLiteral("athletics")}});
        boy = student(tcClass, QStringLiteral("Yassine Alaoui"), QStringLiteral("7"), QStringLiteral("M"));
        girl = student(bacClass, QStringLiteral("Salma Bennani"), QStringLiteral("12"), QStringLiteral("F"));
    }

    zoz::data::Database &db() { return *zoz::data::DatabaseHelper::instance().database(); }
    qint64 insert(const QString &table, const QVariantMap &row) { return db().insert(table, row); }
    QVariant scalar(const QString &sql, const QVariantList &args = {}) { return db().scalar(sql, args); }
    // A null result converts to 0, so a query without a row also counts as 0.
    qint64 count(const QString &sql, const QVariantList &args = {}) { return scalar(sql, args).toLongLong(); }

    // Uses the year member, so it may be called only after the constructor has set it.
    qint64 classroom(const QString &name, const QString &level)
    {
        return insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                    {QStringLiteral("level"), level},
                                                    {QStringLiteral("school_year_id"), year}});
    }
    qint64 student(qint64 classroomId, const QString &name, const QString &numero, const QString &gender)
    {
        return insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classroomId},
                                                  {QStringLiteral("name"), name},
                                                  {QStringLiteral("numero"), numero},
                                                  {QStringLiteral("gender"), gender}});
    }

    // Repeats the names, numbers and genders that the constructor inserted; change both places
    // together, or the request will no longer describe the stored student.
    zoz::endurance::LapTimingRequest request(bool forGirl, const QString &evalType = QStringLiteral("bilan"))
    {
        zoz::endurance::LapTimingRequest r;
        r.cycleId = cycle;
        r.classroomId = forGirl ? bacClass : tcClass;
        r.schoolLevel = forGirl ? QStringLiteral("2BAC") : QStringLiteral("TC");
        r.student.id = forGirl ? girl : boy;
        r.student.classroomId = r.classroomId;
        r.student.name = forGirl ? QStringLiteral("Salma Bennani") : QStringLiteral("Yassine Alaoui");
        r.student.numero = forGirl ? QStringLiteral("12") : QStringLiteral("7");
        r.student.gender = forGirl ? QStringLiteral("F") : QStringLiteral("M");
        r.evalType = evalType;
        return r;
    }

    // A stored run of the cycle, as another sheet or an older version wrote it.
    void storedRun(qint64 studentId, const QString &lapsJson, double total,
                   const QString &status = "completed", int stops = 0)
    {
        // Wave 3 and the fixed creation time differ from what a new run gets (wave 1 and the
        // current time), so a test can see whether a later save kept them.
        insert(QStringLiteral("course_duree_eval"),
               {{QStringLiteral("cycle_id"), cycle},
                {QStringLiteral("student_id"), studentId},
                {QStringLiteral("eval_type"), QStringLiteral("bilan")},
                {QStringLiteral("total_time_seconds"), total},
                {QStringLiteral("lap_times_json"), lapsJson},
                {QStringLiteral("stops_count"), stops},
                {QStringLiteral("status"), status},
                {QStringLiteral("wave_number"), 3},
                {QStringLiteral("created_at"), QStringLiteral("2026-01-05T10:00:00")}});
    }
};

/*
 * Builds the small school that the criteria tests run against and gives them short ways to read
 * and write its tables. The constructor opens a fresh profile, then inserts one cycle, two
 * classrooms and six students, keeping their ids in public fields. The remaining methods are thin
 * SQL helpers over the current database, so a test can check stored rows without going through the
 * code it is testing. A separate counter stands in for the sync port and records how often a save
 * was announced.
 */
#pragma once

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "testkit/TempProfile.h"

#include <QList>
#include <QString>

#include <memory>

// Counts the saves reported to the cloud sync.
class CountedMutations final : public zoz::app::LocalMutationPort
{
public:
    void notifyLocalMutation() override { ++count; }
    int count = 0;
};

// A temporary profile with one cycle shared by two classes of three students each.
struct CriteriaFixture
{
    // The default initialiser runs before the constructor body, so the temporary profile already
    // exists when the repositories are reinitialised there.
    std::unique_ptr<zoz::testkit::TempProfile> profile = std::make_unique<zoz::testkit::TempProfile>();
    qint64 year = 0;
    qint64 cycleId = 0;
    QList<qint64> students;

    explicit CriteriaFixture(const QString &sport = QStringLiteral("Football"))
    {
        // Blocks until the repositories are ready, because the year lookup and every insert below
        // need the database open.
        zoz::data::RepositoryHub::instance().reinitialize().waitForFinished();
        year = zoz::data::RepositoryHub::instance().getActiveSchoolYearId().result();
        // No classroom_id is given, so the cycle belongs to the school year and both classes share
        // it.
        cycleId = insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), year},
                                                   {QStringLiteral("cycle_number"), 1},
                                                   {QStringLiteral("semester"), 1},
                                                   {QStringLiteral("sport_name"), sport}});
        // Students are appended class by class: indexes 0 to 2 are in 1BAC-1 and 3 to 5 in 1BAC-2.
        // Tests that split the list with mid(3) rely on this order.
        for (const QString &name : {QStringLiteral("1BAC-1"), QStringLiteral("1BAC-2")}) {
            const qint64 classroom =
                insert(QStringLiteral("classroom"), {{QStringLiteral("name"), name},
                                                     {QStringLiteral("level"), QStringLiteral("1BAC")},
                                                     {QStringLiteral("school_year_id"), year}});
            for (int i = 1; i <= 3; ++i)
                students.append(insert(
                    QStringLiteral("student"),
                    {{QStringLiteral("classroom_id"), classroom},
                     {QStringLiteral("name"), QString(name + QStringLiteral(" élève ") + QString::number(i))},
                     {QStringLiteral("numero"), QString::number(i)},
                     {QStringLiteral("gender"), QStringLiteral("M")}}));
        }
    }
    zoz::data::Database &db() { return *zoz::data::DatabaseHelper::instance().database(); }
    qint64 insert(const QString &table, const QVariantMap &row) { return db().insert(table, row); }
    qint64 count(const QString &sql, const QVariantList &args = {})
    {
        // Reads any single number, not just a COUNT. An invalid or NULL value converts to 0, so a
        // lookup by id can be tested as true or false.
        return db().scalar(sql, args).toLongLong();
    }
    qint64 criteria(const QString &level)
    {
        return count(QStringLiteral(
                         "SELECT COUNT(*) FROM assessment_criterion WHERE cycle_id = ? AND school_level = ?"),
                     {cycleId, level});
    }
    // The id of the summative sub-criterion with that label at that level.
    qint64 sub(const QString &level, const QString &label)
    {
        return count(QStringLiteral(
                         "SELECT s.id FROM assessment_sub_criterion s JOIN assessment_criterion c ON "
                         "c.id = s.criterion_id WHERE c.cycle_id = ? AND c.school_level = ? AND s.label = ?"),
                     {cycleId, level, label});
    }
    // A summative mark and a diagnostic pick for every student on that summative sub-criterion:
    // the diagnostic screen picks on the summative sub-criteria too.
    void mark(qint64 summativeSub)
    {
        // Six students give six rows in each table, so one call puts twelve marks on the
        // sub-criterion.
        for (qint64 student : std::as_const(students)) {
            insert(QStringLiteral("assessment_eval"), {{QStringLiteral("cycle_id"), cycleId},
                                                       {QStringLiteral("student_id"), student},
                                                       {QStringLiteral("sub_criterion_id"), summativeSub},
                                                       {QStringLiteral("points_earned"), 1.0}});
            insert(QStringLiteral("diagnostic_eval"),
                   {{QStringLiteral("cycle_id"), cycleId},
                    {QStringLiteral("student_id"), student},
                    {QStringLiteral("sub_criterion_id"), summativeSub},
                    {QStringLiteral("selected_level"), QStringLiteral("medium")}});
        }
    }
    qint64 summativeMarks(qint64 subId)
    {
        // Filters by sub-criterion alone, so a row that was deleted and inserted again under a new
        // id would no longer be counted here.
        return count(QStringLiteral("SELECT COUNT(*) FROM assessment_eval WHERE sub_criterion_id = ?"),
                     {subId});
    }
    qint64 diagnosticMarks(qint64 subId)
    {
        return count(QStringLiteral("SELECT COUNT(*) FROM diagnostic_eval WHERE sub_criterion_id = ?"),
                     {subId});
    }
};

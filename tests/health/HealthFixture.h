/*
 * Gives each health test its own profile and database, and inserts students and shuttle-run
 * results by direct SQL, past the repositories that the tests exercise. setUp() has to run first:
 * it makes the profile, the open database and the classroom id on which the other helpers depend.
 * tearDown() drops the profile.
 */
#pragma once

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "domain/school/StudentRecord.h"
#include "testkit/TempProfile.h"

#include <memory>

// Passed by address to the code under test. The count is public so that a case can compare it
// after each step.
class CountedMutations : public zoz::app::LocalMutationPort
{
public:
    int count = 0;
    void notifyLocalMutation() override { ++count; }
};

// A fresh database in a temporary profile with one class.
class HealthFixture
{
public:
    void setUp()
    {
        // Made before the hub is reinitialized, so that the database opens inside the new profile.
        m_profile = std::make_unique<zoz::testkit::TempProfile>();
        zoz::data::RepositoryHub::instance().reinitialize().waitForFinished();
        const qint64 year = zoz::data::RepositoryHub::instance().getActiveSchoolYearId().result();
        m_class = db().insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("TC1")},
                                                            {QStringLiteral("level"), QStringLiteral("TC")},
                                                            {QStringLiteral("school_year_id"), year}});
        // One fixture object serves all the cases of a test class, so the count starts again for
        // each.
        mutations.count = 0;
    }
    void tearDown() { m_profile.reset(); }

    zoz::data::Database &db() { return *zoz::data::DatabaseHelper::instance().database(); }
    const zoz::testkit::TempProfile &profile() const { return *m_profile; }

    // The returned record repeats what was inserted and adds the new row's id; its other fields
    // keep their defaults.
    zoz::data::StudentRecord addStudent(const QString &name, const QString &gender = QStringLiteral("M"))
    {
        zoz::data::StudentRecord s;
        s.name = name;
        s.gender = gender;
        s.classroomId = m_class;
        s.id = db().insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), m_class},
                                                       {QStringLiteral("name"), name},
                                                       {QStringLiteral("gender"), gender}});
        return s;
    }
    void addShuttle(qint64 studentId, double value, const QString &date, qint64 session,
                    const QString &code = QStringLiteral("END_SHUTTLE_20M"),
                    const QString &name = QStringLiteral("Course navette 20 m (Luc Léger)"))
    {
        // A repeated code is ignored, so several runs can share one test. Quality and unit are the
        // same for each code, which leaves code and name to tell a shuttle run from another test.
        db().execute(
            QStringLiteral("INSERT OR IGNORE INTO physical_tests (test_code, test_name, quality, unit) "
                           "VALUES (?, ?, 'Endurance', 'paliers')"),
            {code, name});
        db().insert(QStringLiteral("student_test_results"), {{QStringLiteral("student_id"), studentId},
                                                             {QStringLiteral("session_id"), session},
                                                             {QStringLiteral("test_code"), code},
                                                             {QStringLiteral("result_value"), value},
                                                             {QStringLiteral("measured_date"), date}});
    }

    CountedMutations mutations;

private:
    std::unique_ptr<zoz::testkit::TempProfile> m_profile;
    qint64 m_class = 0;
};

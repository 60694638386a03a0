/*
 * Sets up a small class in a temporary database and hands the live-test screens a set of fake
 * services, so a test can drive them without sound, real time or running timers. The constructor
 * fixes the platform clock, reopens the repositories on the fresh profile and then inserts the
 * rows, an order the later ids depend on. A test builds its screen from services(), acts on it,
 * and checks the outcome through the SQL helpers and the recorded calls. The services point into
 * the fixture, so it must outlive whatever was built from them.
 */
#pragma once

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/PhysicalTestRepository.h"
#include "data/sql/Database.h"
#include "live_tests/Feedback.h"
#include "live_tests/LiveTests.h"
#include "live_tests/ShuttleBeepHelper.h"
#include "platform/Clock.h"
#include "testkit/FakeAudioPlayer.h"
#include "testkit/TempProfile.h"

#include <QDateTime>
#include <QStringList>

#include <memory>

class CountingMutations final : public zoz::app::LocalMutationPort
{
public:
    void notifyLocalMutation() override { ++count; }
    int count = 0;
};

class FakeFeedback final : public zoz::livetests::Feedback
{
public:
    QStringList calls;
    void haptic(zoz::livetests::Haptic kind) override { calls << QStringLiteral("haptic:%1").arg(int(kind)); }
    void click() override { calls << QStringLiteral("click"); }
    void alert() override { calls << QStringLiteral("alert"); }
};

// A temporary profile with a class of four: Amine (boy, 1), Salma (girl, 2), Omar (boy, 3,
// exempted), Nora (girl, 4). The live tests run with the fake audio, a manual clock, counted
// mutations and no timers.
struct LiveTestsFixture
{
    // Declared first, so the profile exists before the other members and is destroyed after them.
    std::unique_ptr<zoz::testkit::TempProfile> profile = std::make_unique<zoz::testkit::TempProfile>();
    zoz::testkit::FakeAudioPlayer audio;
    zoz::testkit::ManualClock clock;
    // Built on audio, which must stay declared above it, since members are initialised in
    // declaration order.
    zoz::livetests::ShuttleBeepHelper beeps{audio};
    FakeFeedback feedback;
    CountingMutations mutations;
    qint64 year = 0;
    qint64 classroom = 0;
    qint64 amine = 0;
    qint64 salma = 0;
    qint64 omar = 0;
    qint64 nora = 0;

    LiveTestsFixture()
    {
        // A static setting, shared by the whole process, so the destructor passes an empty
        // QDateTime to keep this date from reaching the next test.
        zoz::platform::Clock::setFixed(QDateTime(QDate(2026, 3, 10), QTime(10, 0)));
        auto &hub = zoz::data::RepositoryHub::instance();
        hub.reinitialize().waitForFinished();
        // result() blocks until the id is there; the classroom row below needs it.
        year = hub.getActiveSchoolYearId().result();
        // Results hang on the test catalogue, which the physical tests screen writes first.
        hub.run([](zoz::data::RepositoryHub &h) {
               return h.physicalTestRepository()->getPhysicalTests().size();
           })
            .waitForFinished();
        // Must come before the students: student() writes the classroom member as classroom_id,
        // and it is still 0 until here.
        classroom = insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("TC 2")},
                                                         {QStringLiteral("level"), QStringLiteral("TC")},
                                                         {QStringLiteral("school_year_id"), year}});
        amine = student(QStringLiteral("Amine"), QStringLiteral("1"), QStringLiteral("M"));
        salma = student(QStringLiteral("Salma"), QStringLiteral("2"), QStringLiteral("F"));
        omar = student(QStringLiteral("Omar"), QStringLiteral("3"), QStringLiteral("M"), true);
        nora = student(QStringLiteral("Nora"), QStringLiteral("4"), QStringLiteral("F"));
    }
    ~LiveTestsFixture() { zoz::platform::Clock::setFixed(QDateTime()); }

    zoz::livetests::LiveTestsServices services()
    {
        zoz::livetests::LiveTestsServices s;
        s.mutations = &mutations;
        s.clock = clock.source();
        s.audio = &audio;
        s.beeps = &beeps;
        s.feedback = &feedback;
        s.audioFolder = profile->path(QStringLiteral("audio"));
        // Lets a test feed elapsed time itself, for example through the controller's onElapsed,
        // instead of waiting for it.
        s.manualTimers = true;
        return s;
    }

    zoz::data::Database &db() { return *zoz::data::DatabaseHelper::instance().database(); }
    qint64 insert(const QString &table, const QVariantMap &row) { return db().insert(table, row); }
    QVariant scalar(const QString &sql, const QVariantList &args = {}) { return db().scalar(sql, args); }
    qint64 count(const QString &sql, const QVariantList &args = {}) { return scalar(sql, args).toLongLong(); }

    qint64 student(const QString &name, const QString &numero, const QString &gender, bool exempted = false)
    {
        return insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classroom},
                                                  {QStringLiteral("name"), name},
                                                  {QStringLiteral("numero"), numero},
                                                  {QStringLiteral("gender"), gender},
                                                  {QStringLiteral("is_exempted"), exempted ? 1 : 0}});
    }
    qint64 results(qint64 studentId, const QString &code)
    {
        return count(QStringLiteral(
                         "SELECT COUNT(*) FROM student_test_results WHERE student_id = ? AND test_code = ?"),
                     {studentId, code});
    }
    // The newest day wins; on the same day the row with the higher id, the one inserted later, is
    // taken.
    QVariant value(qint64 studentId, const QString &code)
    {
        return scalar(QStringLiteral("SELECT result_value FROM student_test_results WHERE student_id = ? AND "
                                     "test_code = ? ORDER BY measured_date DESC, id DESC LIMIT 1"),
                      {studentId, code});
    }
    QVariant level(qint64 studentId, const QString &code)
    {
        return scalar(
            QStringLiteral("SELECT performance_level FROM student_test_results WHERE student_id = ? AND "
                           "test_code = ? ORDER BY measured_date DESC, id DESC LIMIT 1"),
            {studentId, code});
    }
    QString selectedTests()
    {
        return scalar(QStringLiteral(
                          "SELECT selected_test_codes FROM class_physical_config WHERE classroom_id = ?"),
                      {classroom})
            .toString();
    }
    // Every later write of a result of this student is refused.
    void refuseResultsOf(qint64 studentId)
    {
        // Two triggers, because a save may insert a new row or update an existing one. arg() fills
        // both %1 marks with the same id, so student 4 gives refuse_4_i and a condition on 4;
        // several students can be refused in one test. RAISE(ABORT) undoes the statement and makes
        // it fail, leaving any open transaction to the caller.
        db().execute(QStringLiteral("CREATE TRIGGER refuse_%1_i BEFORE INSERT ON student_test_results WHEN "
                                    "NEW.student_id = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                         .arg(studentId));
        db().execute(QStringLiteral("CREATE TRIGGER refuse_%1_u BEFORE UPDATE ON student_test_results WHEN "
                                    "NEW.student_id = %1 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                         .arg(studentId));
    }
};

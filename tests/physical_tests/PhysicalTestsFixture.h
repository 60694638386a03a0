/*
 * Sets up a throwaway profile and database with one classroom and three students, and offers short
 * helpers that write rows and read values back. Construction waits for the repository hub first,
 * then inserts the classroom, whose id the student rows need. Measurements and results are not
 * part of that setup: a test adds them through the helpers or by calling twoDays(). The helpers go
 * straight to the database, while a separate counter stands in for the mutation port.
 */
#pragma once

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/PhysicalTestRepository.h"
#include "data/sql/Database.h"
#include "platform/Clock.h"
#include "testkit/TempProfile.h"

#include <QDateTime>

#include <memory>

// Counts the saves reported to the cloud sync.
class CountingMutations final : public zoz::app::LocalMutationPort
{
public:
    // A plain int without locking, so read it only once the code under test has finished
    // notifying.
    void notifyLocalMutation() override { ++count; }
    int count = 0;
};

// A temporary profile with one class: Amine (measured and tested on two days), Salma (a girl
// without anything) and Omar (exempted).
struct PhysicalTestsFixture
{
    // Being a member, the profile exists before the constructor body touches the hub, and it is
    // destroyed only after the destructor body has run.
    std::unique_ptr<zoz::testkit::TempProfile> profile = std::make_unique<zoz::testkit::TempProfile>();
    qint64 classroom = 0;
    qint64 amine = 0;
    qint64 salma = 0;
    qint64 omar = 0;

    PhysicalTestsFixture()
    {
        auto &hub = zoz::data::RepositoryHub::instance();
        hub.reinitialize().waitForFinished();
        const qint64 year = hub.getActiveSchoolYearId().result();
        // The size is thrown away; waiting here means this first read through the repository has
        // ended before any fixture row is inserted.
        hub.run([](zoz::data::RepositoryHub &h) {
               return h.physicalTestRepository()->getPhysicalTests().size();
           })
            .waitForFinished();
        // Must come before the student() calls, which read this member; until then it is 0.
        classroom = insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("TC 1")},
                                                         {QStringLiteral("level"), QStringLiteral("TC")},
                                                         {QStringLiteral("school_year_id"), year}});
        amine = student(QStringLiteral("Amine"), 1, QStringLiteral("M"), false);
        salma = student(QStringLiteral("Salma"), 2, QStringLiteral("F"), false);
        omar = student(QStringLiteral("Omar"), 3, QStringLiteral("M"), true);
    }
    // The fixed time is set through a static call and would outlive the fixture, so a null
    // QDateTime replaces whatever a test put there.
    ~PhysicalTestsFixture() { zoz::platform::Clock::setFixed(QDateTime()); }

    zoz::data::Database &db() { return *zoz::data::DatabaseHelper::instance().database(); }
    qint64 insert(const QString &table, const QVariantMap &row) { return db().insert(table, row); }
    QVariant scalar(const QString &sql, const QVariantList &args = {}) { return db().scalar(sql, args); }
    // A null or non-numeric value converts to 0, so it looks the same as a real count of zero.
    qint64 count(const QString &sql, const QVariantList &args = {}) { return scalar(sql, args).toLongLong(); }

    // The number is stored as text and the exemption as 1 or 0, so queries must compare against
    // those forms.
    qint64 student(const QString &name, int numero, const QString &gender, bool exempted)
    {
        return insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), classroom},
                                                  {QStringLiteral("name"), name},
                                                  {QStringLiteral("numero"), QString::number(numero)},
                                                  {QStringLiteral("gender"), gender},
                                                  {QStringLiteral("is_exempted"), exempted ? 1 : 0}});
    }
    // BMI is derived from height in centimetres: 160 cm and 50 kg give 50 / 2.56, about 19.53.
    // Height must not be zero, as it is the divisor.
    qint64 measurement(qint64 studentId, const QString &day, double height, double weight)
    {
        return insert(QStringLiteral("student_anthropometry"),
                      {{QStringLiteral("student_id"), studentId},
                       {QStringLiteral("height_cm"), height},
                       {QStringLiteral("weight_kg"), weight},
                       {QStringLiteral("bmi"), weight / (height / 100 * height / 100)},
                       {QStringLiteral("measured_date"), day}});
    }
    // The session is a QVariant, so a caller can also pass a null one. The performance level is 1
    // whatever the value, so it says nothing about the result.
    qint64 result(qint64 studentId, const QString &code, double value, const QString &day,
                  const QVariant &session = 1)
    {
        return insert(QStringLiteral("student_test_results"), {{QStringLiteral("student_id"), studentId},
                                                               {QStringLiteral("session_id"), session},
                                                               {QStringLiteral("test_code"), code},
                                                               {QStringLiteral("result_value"), value},
                                                               {QStringLiteral("performance_level"), 1},
                                                               {QStringLiteral("measured_date"), day}});
    }
    // Amine: measured on the 1st and the 2nd of March, shuttle run and sprint on both days.
    void twoDays()
    {
        measurement(amine, QStringLiteral("2026-03-01"), 160, 50);
        measurement(amine, QStringLiteral("2026-03-02"), 162, 52);
        result(amine, QStringLiteral("END_SHUTTLE_20M"), 5, QStringLiteral("2026-03-01"));
        // Session 2 sets this run apart from the first day's, which uses the default session 1.
        result(amine, QStringLiteral("END_SHUTTLE_20M"), 7, QStringLiteral("2026-03-02"), 2);
        result(amine, QStringLiteral("SPD_SPRINT_20"), 3.9, QStringLiteral("2026-03-02"));
    }
};

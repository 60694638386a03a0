/*
 * Builds the small database on which the marks tests run. The constructor opens a temporary
 * profile, then creates the class and its three students, and a test adds cycles, records and roll
 * calls through the helpers or takes the whole set from threeCycles(). Rows are written straight
 * to the tables, so the code under test meets data that it did not store itself. The ids kept in
 * the fields tie the rows together: the class needs the year, students and cycles need the class,
 * and marks need both a cycle and a student.
 */
#pragma once

#include "app/ports/LocalMutationPort.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "testkit/TempProfile.h"

#include <memory>

// Takes the place of the mutation port and counts its calls, which lets a test tell a save that
// announced a change from one that was refused. The count is not reset, so use a new object for
// each case.
class CountingMutations final : public zoz::app::LocalMutationPort
{
public:
    void notifyLocalMutation() override { ++count; }
    int count = 0;
};

// A temporary profile with one class of three students (Amine, Salma, and Omar who is exempted)
// and, when asked, a Handball, a long-jump and a floor-gymnastics cycle of that class with
// marks, conceptual records and roll calls.
struct MarksFixture
{
    // Declared first, so it exists before the constructor body touches the database and is
    // destroyed after the other members.
    std::unique_ptr<zoz::testkit::TempProfile> profile = std::make_unique<zoz::testkit::TempProfile>();
    qint64 year = 0;
    qint64 classroom = 0;
    qint64 amine = 0;
    qint64 salma = 0;
    qint64 omar = 0;
    // The three cycle ids stay 0 until threeCycles() has run.
    qint64 handball = 0;
    qint64 longJump = 0;
    qint64 gym = 0;
    // Used for the class row and for the deduction rows; the two have to agree for a saved
    // deduction to apply to this class.
    QString classLevel;

    // The argument changes the level column; the class name stays "2AC-3" whatever the level.
    explicit MarksFixture(const QString &levelOfClass = QStringLiteral("2AC"))
        : classLevel(levelOfClass)
    {
        auto &hub = zoz::data::RepositoryHub::instance();
        // The hub is one shared instance, so it is reopened for the new profile, and the wait
        // keeps the queries below from running before that has finished.
        hub.reinitialize().waitForFinished();
        year = hub.getActiveSchoolYearId().result();
        classroom = insert(QStringLiteral("classroom"), {{QStringLiteral("name"), QStringLiteral("2AC-3")},
                                                         {QStringLiteral("level"), classLevel},
                                                         {QStringLiteral("school_year_id"), year}});
        // student() reads the classroom field, so the class has to be inserted first.
        amine = student(QStringLiteral("Amine Alaoui"), 1, QStringLiteral("M"), false);
        salma = student(QStringLiteral("سلمى بناني"), 2, QStringLiteral("F"), false);
        omar = student(QStringLiteral("Omar Idrissi"), 3, QStringLiteral("M"), true);
    }

    // Asks the helper for its database at each call, so the fixture holds no pointer that a
    // reinitialize() could leave stale.
    zoz::data::Database &db() { return *zoz::data::DatabaseHelper::instance().database(); }
    qint64 insert(const QString &table, const QVariantMap &row) { return db().insert(table, row); }
    // A null result converts to 0, so a query that finds nothing reads as zero.
    qint64 count(const QString &sql, const QVariantList &args = {})
    {
        return db().scalar(sql, args).toLongLong();
    }

    // Uses the number twice: as the text in numero and as the end of the code, where 2 gives
    // "J130002". Numbers have to differ within the class for the codes to differ.
    qint64 student(const QString &name, int numero, const QString &gender, bool exempted)
    {
        return insert(
            QStringLiteral("student"),
            {{QStringLiteral("classroom_id"), classroom},
             {QStringLiteral("name"), name},
             {QStringLiteral("numero"), QString::number(numero)},
             {QStringLiteral("gender"), gender},
             {QStringLiteral("massar_code"), QString(QStringLiteral("J13000") + QString::number(numero))},
             {QStringLiteral("is_exempted"), exempted ? 1 : 0}});
    }
    // The semester is fixed at 1. threeCycles() leaves the type at its default for the long jump
    // and gymnastics too, so the different families expected of those cycles cannot come from this
    // column alone.
    qint64 cycle(int number, const QString &sport, const QString &type = QStringLiteral("collective"))
    {
        return insert(QStringLiteral("cycle"), {{QStringLiteral("school_year_id"), year},
                                                {QStringLiteral("classroom_id"), classroom},
                                                {QStringLiteral("cycle_number"), number},
                                                {QStringLiteral("semester"), 1},
                                                {QStringLiteral("sport_name"), sport},
                                                {QStringLiteral("sport_type"), type}});
    }
    // A roll call of the cycle: the student's state and deduction in a new session.
    void rollCall(qint64 cycleId, int session, qint64 studentId, const QString &code, double penalty)
    {
        // Looks for the session first, so two students can share one: in Handball, Amine and Salma
        // both have a row in session 1. A session row is added when the cycle has none with that
        // number.
        QVariant id =
            db().scalar(QStringLiteral("SELECT id FROM session WHERE cycle_id = ? AND session_number = ?"),
                        {cycleId, session});
        if (id.isNull())
            id = insert(QStringLiteral("session"),
                        {{QStringLiteral("cycle_id"), cycleId}, {QStringLiteral("session_number"), session}});
        // The deduction is stored as given and not worked out from the level's scale, which lets a
        // test make the two disagree.
        insert(QStringLiteral("attendance"), {{QStringLiteral("session_id"), id},
                                              {QStringLiteral("student_id"), studentId},
                                              {QStringLiteral("state_code"), code},
                                              {QStringLiteral("penalty_applied"), penalty}});
    }
    // The oral mark goes into question1_score, and question2_score is left unset.
    void conceptual(qint64 cycleId, qint64 studentId, double notebook, double oral)
    {
        insert(QStringLiteral("conceptual_eval"), {{QStringLiteral("cycle_id"), cycleId},
                                                   {QStringLiteral("student_id"), studentId},
                                                   {QStringLiteral("notebook_score"), notebook},
                                                   {QStringLiteral("question1_score"), oral}});
    }

    // The level's saved deduction of a state code.
    void saveDeduction(const QString &code, double deduction)
    {
        // The old row goes first, so that saving a code again replaces its deduction and leaves
        // one row for the level and code.
        db().execute(QStringLiteral("DELETE FROM penalty_config WHERE level = ? AND state_code = ?"),
                     {classLevel, code});
        insert(QStringLiteral("penalty_config"), {{QStringLiteral("level"), classLevel},
                                                  {QStringLiteral("state_code"), code},
                                                  {QStringLiteral("deduction_value"), deduction}});
    }

    // The three cycles with their marks: Amine has everything, Salma only a conceptual record
    // in Handball and nothing in gymnastics, Omar (exempted) has marks that no row shows. The
    // roll calls were taken under the level's saved scale (R 0.25, A 0.5, ST 0.5).
    void threeCycles()
    {
        saveDeduction(QStringLiteral("R"), 0.25);
        saveDeduction(QStringLiteral("A"), 0.5);
        saveDeduction(QStringLiteral("ST"), 0.5);
        handball = cycle(1, QStringLiteral("Handball"));
        longJump = cycle(2, QStringLiteral("Saut en longueur"));
        gym = cycle(3, QStringLiteral("Gymnastique au sol"));
        // No criteria: sub-criteria 1-4 individual, 5-8 collective.
        for (const auto &[sub, points] : {std::pair{1, 3.0}, {2, 2.5}, {5, 4.0}, {6, 1.5}})
            insert(QStringLiteral("assessment_eval"), {{QStringLiteral("cycle_id"), handball},
                                                       {QStringLiteral("student_id"), amine},
                                                       {QStringLiteral("sub_criterion_id"), sub},
                                                       {QStringLiteral("points_earned"), points}});
        // Omar's mark is there to be ignored: a result that showed it would have failed to leave
        // out the exempted student.
        insert(QStringLiteral("assessment_eval"), {{QStringLiteral("cycle_id"), handball},
                                                   {QStringLiteral("student_id"), omar},
                                                   {QStringLiteral("sub_criterion_id"), 1},
                                                   {QStringLiteral("points_earned"), 5.0}});
        conceptual(handball, amine, 1.5, 1.25);
        conceptual(handball, salma, 1.0, 0.5);
        // Amine loses 0.25 here and 0.5 on the next line, 0.75 together, the same as the scale
        // saved above gives for R and A.
        rollCall(handball, 1, amine, QStringLiteral("R"), 0.25);
        rollCall(handball, 2, amine, QStringLiteral("A"), 0.5);
        rollCall(handball, 1, salma, QStringLiteral("P"), 0);

        // The scale row comes first because both evaluations below refer to its id.
        const qint64 bareme = insert(QStringLiteral("athletics_bareme"),
                                     {{QStringLiteral("cycle_id"), longJump},
                                      {QStringLiteral("event_name"), QStringLiteral("Saut en longueur")},
                                      {QStringLiteral("level"), QStringLiteral("2AC")},
                                      {QStringLiteral("measure_type"), QStringLiteral("distance")},
                                      {QStringLiteral("max_score"), 6}});
        // Both students have the same performance but different scores, so a mark derived from the
        // performance alone would show. Salma's collective 9.0 is more than the synthesis is
        // expected to give for that part.
        for (const auto &[who, individual, collective] :
             {std::tuple{amine, 5.5, 6.0}, std::tuple{salma, 3.0, 9.0}})
            insert(QStringLiteral("athletics_eval"), {{QStringLiteral("student_id"), who},
                                                      {QStringLiteral("cycle_id"), longJump},
                                                      {QStringLiteral("bareme_id"), bareme},
                                                      {QStringLiteral("performance_value"), 3.85},
                                                      {QStringLiteral("individual_score"), individual},
                                                      {QStringLiteral("collective_score"), collective}});
        rollCall(longJump, 1, salma, QStringLiteral("ST"), 0.5);

        // The difficulty score of 4.5 is expected back as the individual part, and the other
        // three, 1.5 + 2.5 + 1.5 = 5.5, as the collective part. Salma gets no routine.
        insert(QStringLiteral("gym_routine_eval"),
               {{QStringLiteral("cycle_id"), gym},
                {QStringLiteral("student_id"), amine},
                {QStringLiteral("performed_element_ids"), QStringLiteral("[]")},
                {QStringLiteral("difficulty_score"), 4.5},
                {QStringLiteral("specific_families_score"), 1.5},
                {QStringLiteral("flow_score"), 2.5},
                {QStringLiteral("execution_score"), 1.5},
                {QStringLiteral("total_motor_score"), 10.0}});
        conceptual(gym, amine, 1.0, 1.0);
    }
};

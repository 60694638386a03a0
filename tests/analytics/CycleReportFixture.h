/*
 * Fills a database in a temporary profile with a fixed set of classes, students, cycles and marks,
 * small enough for the figures of a report to be worked out by hand. The constructor does it in
 * one pass, from classes to students, cycles and marks, because later rows need the ids returned
 * by earlier ones. The helpers go through one insert function, and the main ids stay in public
 * fields for the tests. Beside the rows that count, it plants rows that a 3AC report must leave
 * out.
 */
#pragma once

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "testkit/TempProfile.h"

#include <memory>

// Level 3AC with two active classes (3AC-1: Amine, Salma and the exempted Omar; 3AC-2: Nadia
// and Karim), an archived 3AC class and a 3AC class of last year, each with one student; a TC
// class (Yasmine). A shared Handball cycle with roll calls of every state code, conceptual
// records and criteria; an endurance and a gym cycle whose TC results must stay out of 3AC.
struct CycleReportFixture
{
    // Created by its initializer, so the temporary profile is in place before the constructor body
    // starts the hub.
    std::unique_ptr<zoz::testkit::TempProfile> profile = std::make_unique<zoz::testkit::TempProfile>();
    qint64 year = 0, lastYear = 0;
    qint64 class1 = 0, class2 = 0, archived = 0, old = 0, tc = 0;
    qint64 amine = 0, salma = 0, omar = 0, nadia = 0, karim = 0, archivedStudent = 0, oldStudent = 0,
           yasmine = 0;
    qint64 handball = 0, endurance = 0, gym = 0;
    qint64 passeSub3 = 0, passeSub1 = 0, receptionSub4 = 0;

    CycleReportFixture()
    {
        auto &hub = zoz::data::RepositoryHub::instance();
        // The hub is a single shared instance, so it is started again for this profile. The wait
        // is needed because the next calls use the database; result() likewise blocks until the
        // year is known.
        hub.reinitialize().waitForFinished();
        year = hub.getActiveSchoolYearId().result();
        lastYear = insert("school_year", {{"label", "2020-2021"}, {"is_active", 0}});
        class1 = classroom("3AC-1", "3AC", year, false);
        class2 = classroom("3AC-2", "3AC", year, false);
        archived = classroom("3AC-9", "3AC", year, true);
        old = classroom("3AC-ancienne", "3AC", lastYear, false);
        tc = classroom("TC-1", "TC", year, false);
        amine = student(class1, "Amine", "M", false);
        salma = student(class1, "Salma", "F", false);
        omar = student(class1, "Omar", "M", true);
        nadia = student(class2, "Nadia", "F", false);
        karim = student(class2, "Karim", "M", false);
        archivedStudent = student(archived, "Archivé", "M", false);
        oldStudent = student(old, "Ancien", "M", false);
        yasmine = student(tc, "Yasmine", "F", false);

        handball = cycle(2, 2, "Handball");
        // Every state code over three sessions; the other classes' entries must not count.
        const QList<std::pair<qint64, QStringList>> calls = {
            {amine, {"P", "A", "R"}},  {salma, {"ST", "M", "SD"}}, {omar, {"AV", "P", "P"}},
            {nadia, {"A", "A", "P"}},  {archivedStudent, {"A"}},   {oldStudent, {"A"}},
            {yasmine, {"A", "A", "A"}}};
        // The position in the list gives the session number, from 1. The two active 3AC classes
        // get 12 entries: 4 P, 3 A and one each of R, ST, M, SD and AV. Adding the archived, old
        // and TC entries would bring A to 8. Karim has no entry at all.
        for (const auto &[who, codes] : calls) {
            for (int i = 0; i < codes.size(); ++i)
                rollCall(handball, i + 1, who, codes.at(i));
        }
        // Four rows count for 3AC: the notebook marks add up to 1.5 + 1.0 + 0.5 + 0.5 = 3.5 and
        // the oral ones to 1.5 + 0.5 + 0.25 + 0.5 = 2.75. Omar alone would raise these to 5.0 and
        // 4.25.
        conceptual(handball, amine, 1.5, 1.5);
        conceptual(handball, salma, 1.0, 0.5);
        conceptual(handball, omar, 1.5, 1.5); // exempted: not counted
        conceptual(handball, nadia, 0.5, 0.25);
        conceptual(handball, karim, 0.5, 0.5);
        conceptual(handball, archivedStudent, 1.0, 1.0);

        // "Passe" and "Passe et réception": one label holds the other, yet they are two criteria.
        const qint64 passe = insert(
            "assessment_criterion",
            {{"cycle_id", handball}, {"school_level", "3AC"}, {"label", "Passe"}, {"type", "individual"}});
        const qint64 reception = insert("assessment_criterion", {{"cycle_id", handball},
                                                                 {"school_level", "3AC"},
                                                                 {"label", "Passe et réception"},
                                                                 {"type", "collective"}});
        passeSub3 = insert("assessment_sub_criterion",
                           {{"criterion_id", passe}, {"label", "Précision"}, {"practice_level", 3}});
        passeSub1 = insert("assessment_sub_criterion",
                           {{"criterion_id", passe}, {"label", "Geste"}, {"practice_level", 1}});
        receptionSub4 = insert("assessment_sub_criterion",
                               {{"criterion_id", reception}, {"label", "Contrôle"}, {"practice_level", 4}});
        // Medium on a level 1 descriptor gives N2, so the practice level alone does not decide
        // here, as it does in the summative rows. Yasmine's pick is on a 3AC descriptor, so just
        // her class shows that it belongs to another level.
        diagnostic(handball, amine, passeSub3, "weak");   // practice level 3: N3
        diagnostic(handball, salma, passeSub1, "medium"); // N2
        diagnostic(handball, yasmine, passeSub3, "weak"); // another level
        // The expected level follows the descriptor's practice level, not the points: 2.0 points
        // on a level 1 descriptor is N1.
        summative(handball, amine, passeSub3, 3.0);       // N3
        summative(handball, salma, passeSub1, 2.0);       // N1
        summative(handball, nadia, receptionSub4, 4.0);   // N4
        summative(handball, yasmine, passeSub1, 1.0);     // another level
        // The shared cycle's TC criterion is not the 3AC report's.
        const qint64 shot = insert("assessment_criterion",
                                   {{"cycle_id", handball}, {"school_level", "TC"}, {"label", "Tir"}});
        insert("assessment_sub_criterion", {{"criterion_id", shot}, {"label", "Tir"}, {"practice_level", 2}});

        endurance = cycle(3, 1, "Course en durée");
        // 1000 m in 200 s is 5 m/s, or 18 km/h; 600 m in 200 s is 3 m/s, or 10.8 km/h. The
        // inserted row holds no distance, just the time, the gap and the stops.
        run(endurance, amine, "diagnostic", 200, 1.0, 0); // 1000 m: 18 km/h, N4
        run(endurance, salma, "diagnostic", 200, 6.0, 1); // 600 m: 10.8 km/h, N2
        run(endurance, yasmine, "bilan", 150, 1.0, 0);    // another level
        gym = cycle(4, 1, "Gymnastique au sol");
        // The gym cycle's diagnostic copy numbers a descriptor as a Handball pick: picks are
        // never read through it.
        const qint64 dribble =
            insert("diagnostic_criterion", {{"cycle_id", gym}, {"label", "Dribble"}, {"type", "collective"}});
        // The id is forced to that of Précision. A query that looked picks up in this table would
        // read Amine's as Dribble at level 4 instead of Passe at level 3.
        insert("diagnostic_sub_criterion",
               {{"id", passeSub3}, {"criterion_id", dribble}, {"label", "Dribble"}, {"practice_level", 4}});
        // Amine: a C roll and an A handstand, two families, both N3.
        gymRating(amine, "roul_av_c", "N3");
        gymRating(amine, "renv_poirier_a", "N3");
        gymRating(yasmine, "roul_av_a", "N1"); // another level
        // The one routine mark belongs to the TC class, so 3AC has ratings in this cycle but no
        // routine.
        insert("gym_routine_eval", {{"cycle_id", gym},
                                    {"student_id", yasmine},
                                    {"performed_element_ids", "[]"},
                                    {"difficulty_score", 2.5},
                                    {"specific_families_score", 2.0},
                                    {"execution_score", 2.0}});
    }

    // Looks the database up on each call and dereferences it unchecked, so the hub has to be
    // started first.
    zoz::data::Database &db() { return *zoz::data::DatabaseHelper::instance().database(); }
    qint64 insert(const char *table, const QVariantMap &row)
    {
        return db().insert(QString::fromUtf8(table), row);
    }

    qint64 classroom(const char *name, const char *level, qint64 schoolYear, bool isArchived)
    {
        return insert("classroom", {{"name", QString::fromUtf8(name)},
                                    {"level", QString::fromUtf8(level)},
                                    {"school_year_id", schoolYear},
                                    {"is_archived", isArchived ? 1 : 0}});
    }
    qint64 student(qint64 classroomId, const char *name, const char *gender, bool exempted)
    {
        return insert("student", {{"classroom_id", classroomId},
                                  {"name", QString::fromUtf8(name)},
                                  {"gender", QString::fromUtf8(gender)},
                                  {"is_exempted", exempted ? 1 : 0}});
    }
    // Puts the cycle into the current year, so year must be set before the call.
    qint64 cycle(int number, int semester, const char *sport)
    {
        return insert("cycle", {{"school_year_id", year},
                                {"cycle_number", number},
                                {"semester", semester},
                                {"sport_name", QString::fromUtf8(sport)}});
    }
    // Finds the session by cycle and number, and creates it at its first entry. Handball thus gets
    // 3 sessions for its 17 entries; inserting one each time would split a single roll call over
    // several sessions with the same number.
    void rollCall(qint64 cycleId, int session, qint64 studentId, const QString &code)
    {
        QVariant id =
            db().scalar(QStringLiteral("SELECT id FROM session WHERE cycle_id = ? AND session_number = ?"),
                        {cycleId, session});
        if (id.isNull())
            id = insert("session", {{"cycle_id", cycleId}, {"session_number", session}});
        insert("attendance", {{"session_id", id}, {"student_id", studentId}, {"state_code", code}});
    }
    void conceptual(qint64 cycleId, qint64 studentId, double notebook, double oral)
    {
        insert("conceptual_eval", {{"cycle_id", cycleId},
                                   {"student_id", studentId},
                                   {"notebook_score", notebook},
                                   {"question1_score", oral}});
    }
    void diagnostic(qint64 cycleId, qint64 studentId, qint64 sub, const char *level)
    {
        insert("diagnostic_eval", {{"cycle_id", cycleId},
                                   {"student_id", studentId},
                                   {"sub_criterion_id", sub},
                                   {"selected_level", QString::fromUtf8(level)}});
    }
    void summative(qint64 cycleId, qint64 studentId, qint64 sub, double points)
    {
        insert("assessment_eval", {{"cycle_id", cycleId},
                                   {"student_id", studentId},
                                   {"sub_criterion_id", sub},
                                   {"points_earned", points}});
    }
    // Takes no cycle: it writes to gym, which is 0 until that cycle has been inserted.
    void gymRating(qint64 studentId, const char *element, const char *level)
    {
        insert("gym_diagnostic_eval", {{"cycle_id", gym},
                                       {"student_id", studentId},
                                       {"element_id", QString::fromUtf8(element)},
                                       {"mastery_level", QString::fromUtf8(level)}});
    }
    void run(qint64 cycleId, qint64 studentId, const char *type, double seconds, double gap, int stops)
    {
        insert("course_duree_eval", {{"cycle_id", cycleId},
                                     {"student_id", studentId},
                                     {"eval_type", QString::fromUtf8(type)},
                                     {"total_time_seconds", seconds},
                                     {"regularity_diff_sec", gap},
                                     {"stops_count", stops}});
    }
};

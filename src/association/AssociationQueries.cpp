/*
 * Gathers from the database what the talent detection works on: one roster of people, and facts
 * about them keyed by student id. readTalentInputs() reads the roster first, stops if it is empty,
 * then fills a single TalentFacts from a series of separate queries. The cycle marks are the
 * exception to plain reading: readCycleMarks() runs the cycle synthesis to get them. Only team
 * names and cycle marks are limited to the given school year; the other facts are read across
 * years. realOf() and textOf() turn column values into optionals, and each reader decides what a
 * missing one becomes.
 */
#include "association/AssociationQueries.h"

#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "marks/SynthesisComputation.h"
#include "platform/Log.h"
#include "platform/async/Async.h"

namespace zoz::association {

namespace {

std::optional<double> realOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(d) : std::nullopt;
}

// Only NULL or an absent column gives none. An empty string is kept as a value, so a value_or() on
// the result does not replace it.
std::optional<QString> textOf(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toString();
}

qint64 idOf(const data::Row &row, const char *column = "student_id")
{
    return row.value(QString::fromLatin1(column)).toLongLong();
}

// A cycle without a sport is filed under the general sport, so its marks still have a name to be
// grouped by.
QString sportOf(const data::Row &row)
{
    const QVariant v = row.value(QStringLiteral("sport_name"));
    return v.isNull() ? kGeneralSport : v.toString();
}

void readRoster(data::Database &db, QList<TalentRosterEntry> &roster)
{
    // The LEFT JOIN keeps students who have no class; they are listed with the class name "Classe
    // inconnue" and no class id.
    for (const data::Row &row : db.query(QStringLiteral(
             "SELECT s.id, s.classroom_id, s.name, s.gender, s.birth_date, s.height_cm, s.weight_kg, "
             "s.massar_code, "
             "c.name AS class_name FROM student s LEFT JOIN classroom c ON c.id = s.classroom_id "
             "ORDER BY s.name ASC"))) {
        TalentRosterEntry e;
        e.studentId = idOf(row, "id");
        const QVariant classId = row.value(QStringLiteral("classroom_id"));
        if (!classId.isNull())
            e.classroomId = classId.toLongLong();
        e.name = row.value(QStringLiteral("name")).toString();
        e.gender = textOf(row.value(QStringLiteral("gender")));
        e.birthDate = textOf(row.value(QStringLiteral("birth_date")));
        e.heightCm = realOf(row.value(QStringLiteral("height_cm")));
        e.weightKg = realOf(row.value(QStringLiteral("weight_kg")));
        const QVariant className = row.value(QStringLiteral("class_name"));
        e.className = className.isNull() ? QStringLiteral("Classe inconnue") : className.toString();
        e.massarCode = textOf(row.value(QStringLiteral("massar_code")));
        roster.append(e);
    }
    // The pool has its own try block: if its query fails, the failure is logged and the school's
    // students read above are still returned.
    try {
        for (const data::Row &row :
             db.query(QStringLiteral("SELECT id, name, gender, birth_date, class_name, massar_code "
                                     "FROM ass_student_pool"))) {
            TalentRosterEntry e;
            // Pool ids are negated so that both sources can share one id space: pool row 7 becomes
            // -7 and cannot be mistaken for student 7.
            e.studentId = -idOf(row, "id");
            e.name = row.value(QStringLiteral("name")).toString();
            e.gender = textOf(row.value(QStringLiteral("gender"))).value_or(QStringLiteral("M"));
            e.birthDate = textOf(row.value(QStringLiteral("birth_date")));
            e.className = textOf(row.value(QStringLiteral("class_name"))).value_or(QStringLiteral("ASS"));
            e.massarCode = textOf(row.value(QStringLiteral("massar_code")));
            roster.append(e);
        }
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("TalentDetectionService: ass_student_pool skipped (") +
                            platform::errorText(e) + u')');
    }
}

// The cycle marks of the school year: for each student and sport, the synthesis's motor mark of
// the most recent cycle (semester, then number, then creation) that holds one of his marks.
void readCycleMarks(data::RepositoryHub &hub, data::Database &db, qint64 schoolYearId, TalentFacts &f)
{
    struct Entry
    {
        qint64 studentId;
        qint64 cycleId;
        QString level;
        QString sport;
    };
    struct Group
    {
        QString sportName;
        QString sportType;
        QList<data::StudentRecord> students;
    };
    QList<Entry> entries;
    QMap<std::pair<qint64, QString>, Group> groups;
    // Newest cycle first, an order that entries keeps for the last loop. DISTINCT gives one row
    // per student and cycle, however many evaluations he has in it.
    for (const data::Row &row : db.query(
             QStringLiteral("SELECT DISTINCT e.student_id, e.cycle_id, c.sport_name, c.sport_type, "
                            "c.semester, c.cycle_number, cl.level FROM assessment_eval e "
                            "JOIN cycle c ON c.id = e.cycle_id JOIN student s ON s.id = e.student_id "
                            "LEFT JOIN classroom cl ON cl.id = s.classroom_id WHERE c.school_year_id = ? "
                            "ORDER BY c.semester DESC, c.cycle_number DESC, e.cycle_id DESC"),
             {schoolYearId})) {
        // A missing or blank level, or a student without a class, counts as "TC".
        const QString level = textOf(row.value(QStringLiteral("level"))).value_or(QString()).trimmed();
        const Entry e{idOf(row), idOf(row, "cycle_id"), level.isEmpty() ? QStringLiteral("TC") : level,
                      sportOf(row)};
        entries.append(e);
        // The synthesis is read for one cycle and one level at a time, so a cycle taken by classes
        // of two levels makes two groups.
        Group &g = groups[{e.cycleId, e.level}];
        g.sportName = row.value(QStringLiteral("sport_name")).toString();
        g.sportType = textOf(row.value(QStringLiteral("sport_type"))).value_or(QStringLiteral("collective"));
        data::StudentRecord student;
        // Only the id is filled in; it is what links the computed row back to the student below.
        student.id = e.studentId;
        g.students.append(student);
    }
    // A student has one class and so one level, which makes cycle and student enough as a key. The
    // map is needed because groups are walked in key order, not from newest to oldest.
    QHash<std::pair<qint64, qint64>, SummativeTotals> byCycle; // (cycle, student)
    for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
        const marks::SynthesisInputs inputs = marks::readSynthesisInputs(
            hub, it.key().first, it.key().second, it->sportName, it->sportType, it->students);
        for (const marks::CycleSynthesisRow &row : marks::computeSynthesisRows(inputs)) {
            const qint64 id = row.student.id.value_or(0);
            // Rows without stored marks are left out, so that an empty recent cycle does not hide
            // an older one. The sport stays blank here and is set from the entry later.
            if (marks::hasStoredMarks(inputs, id))
                byCycle.insert({it.key().first, id},
                               {{}, row.individual, row.individualMax, row.collective, row.collectiveMax});
        }
    }
    // Walks the entries again in query order, newest first. If student 5 has cycles 12 and 8 and
    // only 8 holds marks, the key (12, 5) is absent, the entry is skipped and the mark of cycle 8
    // is passed on.
    for (const Entry &e : std::as_const(entries)) {
        const auto found = byCycle.constFind({e.cycleId, e.studentId});
        if (found == byCycle.constEnd())
            continue;
        SummativeTotals mark = *found;
        mark.sport = e.sport;
        f.addSummative(e.studentId, mark);
    }
}

} // namespace

QMap<qint64, QString> classNames(data::Database &db)
{
    QMap<qint64, QString> out;
    for (const data::Row &row : db.query(QStringLiteral("SELECT id, name FROM classroom")))
        out.insert(row.value(QStringLiteral("id")).toLongLong(),
                   row.value(QStringLiteral("name")).toString());
    return out;
}

TalentInputs readTalentInputs(data::RepositoryHub &hub, qint64 schoolYearId)
{
    data::Database &db = *hub.databaseHelper().database();
    TalentInputs in;
    readRoster(db, in.roster);
    in.roster = onePerPupil(in.roster);
    // Without anyone on the roster the facts would have no one to describe, so the remaining
    // queries are skipped.
    if (in.roster.isEmpty())
        return in;
    TalentFacts &f = in.facts;

    for (const data::Row &row :
         db.query(QStringLiteral("SELECT student_id, test_code, result_value FROM student_test_results")))
        f.addTestResult(idOf(row), row.value(QStringLiteral("test_code")).toString(),
                        realOf(row.value(QStringLiteral("result_value"))).value_or(0));

    for (const data::Row &row :
         db.query(QStringLiteral("SELECT student_id, fc_repos FROM student_medical_record"))) {
        const std::optional<double> hr = realOf(row.value(QStringLiteral("fc_repos")));
        // The rate is cut to a whole number, 62.8 to 62, and kept only above zero; otherwise the
        // student gets no entry from this row.
        if (hr && int(*hr) > 0)
            f.restingHeartRate.insert(idOf(row), int(*hr));
    }

    for (const data::Row &row : db.query(
             QStringLiteral("SELECT student_id, height_cm, weight_kg, bmi FROM student_anthropometry"))) {
        // Missing measures stay none here, so they can be told from a real 0, unlike the scores
        // further down.
        f.anthropometry.insert(idOf(row), {realOf(row.value(QStringLiteral("height_cm"))),
                                           realOf(row.value(QStringLiteral("weight_kg"))),
                                           realOf(row.value(QStringLiteral("bmi")))});
    }

    // A list per student, as he may belong to several teams in the same year.
    for (const data::Row &row : db.query(QStringLiteral("SELECT m.student_id, t.name FROM ass_team_member m "
                                                        "JOIN ass_team t ON t.id = m.team_id "
                                                        "WHERE t.school_year_id = ?"),
                                         {schoolYearId}))
        f.teamNames[idOf(row)].append(row.value(QStringLiteral("name")).toString());

    readCycleMarks(hub, db, schoolYearId, f);

    for (const data::Row &row :
         db.query(QStringLiteral("SELECT d.student_id, d.selected_level, c.sport_name "
                                 "FROM diagnostic_eval d JOIN cycle c ON c.id = d.cycle_id")))
        f.addDiagnostic(
            idOf(row), sportOf(row),
            textOf(row.value(QStringLiteral("selected_level"))).value_or(QStringLiteral("medium")));

    // Scores are kept apart by evaluation type under each student; a NULL type is filed as
    // "assessment". The join drops evaluations whose cycle no longer exists.
    for (const data::Row &row :
         db.query(QStringLiteral("SELECT r.student_id, r.eval_type, r.regularity_score "
                                 "FROM course_duree_eval r JOIN cycle c ON c.id = r.cycle_id"))) {
        const QString type =
            textOf(row.value(QStringLiteral("eval_type"))).value_or(QStringLiteral("assessment"));
        f.enduranceRegularity[idOf(row)].insert(
            type, realOf(row.value(QStringLiteral("regularity_score"))).value_or(0));
    }

    // A missing or unreadable score becomes 0, here and for athletics below, so the row still
    // counts as an evaluation taken.
    for (const data::Row &row :
         db.query(QStringLiteral("SELECT g.student_id, g.difficulty_score, g.flow_score "
                                 "FROM gym_routine_eval g JOIN cycle c ON c.id = g.cycle_id")))
        f.gym.insert(idOf(row), {realOf(row.value(QStringLiteral("difficulty_score"))).value_or(0),
                                 realOf(row.value(QStringLiteral("flow_score"))).value_or(0)});

    for (const data::Row &row : db.query(QStringLiteral(
             "SELECT a.student_id, a.total_score FROM athletics_eval a JOIN cycle c ON c.id = a.cycle_id")))
        f.athletics.insert(idOf(row), realOf(row.value(QStringLiteral("total_score"))).value_or(0));
    return in;
}

} // namespace zoz::association

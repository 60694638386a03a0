/*
 * Moves a student's marks, roll calls and details between classes, and folds one student row into
 * another. transferStudentInTransaction checks the two classes, puts the student's row in the
 * target class, then calls moveStudentRecords, which pairs the former class's cycles with the new
 * one's, redirects marks and roll calls along those pairs, and merges the student into a copy
 * already there. The order matters: the copy is looked up first, the rows move next, and the merge
 * comes last. Nothing here opens a transaction, so only the caller's can undo a half-done move.
 */
#include "data/repositories/StudentTransfer.h"

#include "domain/school/SchoolLevel.h"
#include "domain/school/StudentIdentity.h"
#include "data/DependentTables.h"
#include "data/repositories/RepositorySupport.h"
#include "data/repositories/StudentNumbering.h"
#include "data/sql/Database.h"

#include <QHash>
#include <QSet>

namespace zoz::data {

namespace {

using dependents::Dependent;
using dependents::Owner;
using dependents::Role;

// Swallows what fn throws as a std::exception. No savepoint is opened here, so what fn wrote
// before it failed stays in the caller's transaction.
template <typename F> void group(F &&fn)
{
    try {
        fn();
    } catch (const std::exception &) {
        // A failing group ends there; the merge goes on with the next one.
    }
}

// The kept student's values win column by column; the duplicate's value is used only where his is
// NULL. With fc_repos 60 and vma NULL on the kept side, against fc_repos 72 and vma 14 on the
// other, only vma 14 is written.
void mergeMedicalRecord(Database &db, qint64 duplicateId, qint64 keptId)
{
    const Rows kept = db.query(
        QStringLiteral("SELECT * FROM student_medical_record WHERE student_id = ? LIMIT 1"), {keptId});
    // With no record on the kept side there is nothing to compare, so the duplicate's row changes
    // owner whole. If the duplicate has none either, the UPDATE simply matches no row.
    if (kept.isEmpty()) {
        db.execute(QStringLiteral("UPDATE student_medical_record SET student_id = ? WHERE student_id = ?"),
                   {keptId, duplicateId});
        return;
    }
    const Rows dup = db.query(
        QStringLiteral("SELECT * FROM student_medical_record WHERE student_id = ? LIMIT 1"), {duplicateId});
    if (dup.isEmpty())
        return;
    Row missing;
    for (const char *column :
         {"fc_repos", "ird", "vma", "maladies_json", "body_injuries_json", "medical_report"}) {
        const QString key = QString::fromLatin1(column);
        // Only NULL counts as a gap: an empty text on the kept side is a value and stays.
        if (kept.first().value(key).isNull() && !dup.first().value(key).isNull())
            missing.insert(key, dup.first().value(key));
    }
    if (missing.isEmpty())
        return;
    // The copy comes before the delete: if the update throws, the duplicate's row is still there
    // with its values.
    db.update(QStringLiteral("student_medical_record"), missing, QStringLiteral("student_id = ?"), {keptId});
    db.remove(QStringLiteral("student_medical_record"), QStringLiteral("student_id = ?"), {duplicateId});
}

// Weighs each result on its own. If the duplicate has a test in sessions 4 and 5 and the kept
// student has the same test in session 4, the duplicate's row for session 4 is deleted and the one
// for session 5 changes owner.
void mergeTestResults(Database &db, qint64 duplicateId, qint64 keptId)
{
    const Rows results =
        db.query(QStringLiteral("SELECT * FROM student_test_results WHERE student_id = ?"), {duplicateId});
    for (const Row &row : results) {
        const QVariant id = row.value(QStringLiteral("id"));
        const QVariant session = row.value(QStringLiteral("session_id"));
        // A result without a session is never taken for a repeat, so it moves even when the kept
        // student has the same test.
        const bool keptHasOne =
            !session.isNull() &&
            !db.query(QStringLiteral(
                          "SELECT id FROM student_test_results WHERE student_id = ? AND test_code = ? "
                          "AND session_id = ?"),
                      {keptId, row.value(QStringLiteral("test_code")), session})
                 .isEmpty();
        if (keptHasOne)
            db.remove(QStringLiteral("student_test_results"), QStringLiteral("id = ?"), {id});
        else
            db.execute(QStringLiteral("UPDATE student_test_results SET student_id = ? WHERE id = ?"),
                       {keptId, id});
    }
}

// Each row of the duplicate goes to the kept student; where the kept student already holds the
// row of that session or cycle, his own stays and the duplicate's goes.
void mergeOwnedRows(Database &db, const QString &table, qint64 duplicateId, qint64 keptId)
{
    // The ids are collected before any row changes owner, so the updates do not disturb the list
    // being walked. The table name is put into the SQL as text; it comes from dependents::of, not
    // from input.
    const Rows rows = db.query(
        QStringLiteral("SELECT id FROM ") + table + QStringLiteral(" WHERE student_id = ?"), {duplicateId});
    for (const Row &row : rows) {
        const QVariant id = row.value(QStringLiteral("id"));
        try {
            // One UPDATE per row keeps a clash local: by SQLite's default conflict rule, a
            // violated unique key undoes that statement alone and leaves the transaction open, so
            // the next row can still move.
            db.execute(QStringLiteral("UPDATE ") + table + QStringLiteral(" SET student_id = ? WHERE id = ?"),
                       {keptId, id});
        } catch (const std::exception &) {
            db.remove(table, QStringLiteral("id = ?"), {id});
        }
    }
}

// An empty result means there is no such class; the transfer uses this to refuse.
Rows classroom(Database &tx, qint64 id)
{
    return tx.query(QStringLiteral("SELECT * FROM classroom WHERE id = ?"), {id});
}

// NULL and empty text come out alike, so callers need a single isEmpty() test.
QString textOf(const QVariant &v)
{
    return v.isNull() ? QString() : v.toString();
}

// Which target cycle takes the marks of each source cycle, at most one source per target, since
// the mark tables hold one row per cycle and student: a named sport goes to the same sport in the
// same semester (the same cycle number first, so a semester's marks never land on the other's); a
// cycle without a sport goes to the same number and semester. A source cycle without a target keeps
// its marks.
QList<std::pair<QVariant, QVariant>> matchCycles(const Rows &sources, const Rows &targets)
{
    const auto id = [](const Row &r) { return r.value(QStringLiteral("id")).toLongLong(); };
    const auto same = [](const Row &a, const Row &b, const char *column) {
        return a.value(QString::fromLatin1(column)) == b.value(QString::fromLatin1(column));
    };
    const auto sport = [](const Row &r) { return textOf(r.value(QStringLiteral("sport_name"))).toLower(); };
    // taken holds the target ids already used, chosen maps a source id to its target. Both live
    // across the passes, so a later, weaker pass sees only what the earlier ones left over.
    QSet<qint64> taken;
    QHash<qint64, QVariant> chosen;
    // Greedy: each source still unmatched, in the order given, gets the first free target that
    // fits.
    const auto pass = [&](auto fits) {
        for (const Row &s : sources) {
            if (chosen.contains(id(s)))
                continue;
            for (const Row &t : targets) {
                if (!taken.contains(id(t)) && fits(s, t)) {
                    taken.insert(id(t));
                    chosen.insert(id(s), t.value(QStringLiteral("id")));
                    break;
                }
            }
        }
    };
    const auto sameSport = [&](const Row &s, const Row &t) {
        return !sport(s).isEmpty() && sport(t) == sport(s) && same(s, t, "semester");
    };
    // Exact numbers are settled for all sources before a different number is accepted. With
    // football cycles 1 and 2 in the source and 2 and 3 in the target, all in one semester, source
    // 2 takes target 2 here, and source 1 takes target 3 in the next pass. A single loose pass
    // would have given target 2 to source 1.
    pass([&](const Row &s, const Row &t) { return sameSport(s, t) && same(s, t, "cycle_number"); });
    pass(sameSport);
    // Only the source has to be without a sport; the target's sport is not looked at.
    pass([&](const Row &s, const Row &t) {
        return sport(s).isEmpty() && same(s, t, "semester") && same(s, t, "cycle_number");
    });
    // Pairs come out in source order. An unmatched source is left out, which is how its marks stay
    // untouched in moveStudentRecords.
    QList<std::pair<QVariant, QVariant>> out;
    for (const Row &s : sources) {
        if (chosen.contains(id(s)))
            out.append({s.value(QStringLiteral("id")), chosen.value(id(s))});
    }
    return out;
}

// " ab12 " gives "AB12", while " null " gives an empty code, which makes sameStudentIn ask for a
// name and a known birth date instead.
QString massarCodeOf(const Row &student)
{
    const QString code = textOf(student.value(QStringLiteral("massar_code"))).trimmed().toUpper();
    // "-" and "'-" (as a guarded list once stored it) are the lists' marks for no code.
    return code == u"NULL" || code == u"-" || code == u"'-" ? QString() : code;
}

// The student of the target class who is the moved one by isSameStudent; without a code, only
// with a known birth date, since a merge deletes the moved row.
std::optional<qint64> sameStudentIn(Database &tx, const Row &moved, qint64 targetClassroomId,
                                    const QSet<qint64> &notCopies)
{
    const QString code = massarCodeOf(moved);
    const QString name = textOf(moved.value(QStringLiteral("name"))).simplified();
    const QString birth = textOf(moved.value(QStringLiteral("birth_date")));
    if (code.isEmpty() && (name.isEmpty() || !knownBirthDate(birth)))
        return std::nullopt;
    // The class id is compared both as a number and as text, so rows that store it either way are
    // found. The moved student is excluded by id because his row may already be in the target
    // class, as it is when transferStudentInTransaction calls; he would otherwise match himself.
    const Rows candidates =
        tx.query(QStringLiteral("SELECT id, name, massar_code, birth_date FROM student "
                                "WHERE (classroom_id = ? OR classroom_id = ?) AND id != ? ORDER BY id"),
                 {targetClassroomId, repo::idText(targetClassroomId), moved.value(QStringLiteral("id"))});
    // Candidates come in id order, so the lowest matching id wins when several fit.
    for (const Row &c : candidates) {
        if (notCopies.contains(c.value(QStringLiteral("id")).toLongLong()))
            continue;
        if (isSameStudent(StudentIdentity::of(studentFromRow(moved)), StudentIdentity::of(studentFromRow(c))))
            return c.value(QStringLiteral("id")).toLongLong();
    }
    return std::nullopt;
}

// What the kept student's record lacks is taken from the moved one; his own values stay.
void fillMissingDetails(Database &tx, const Row &moved, qint64 keptId)
{
    const Rows kept = tx.query(QStringLiteral("SELECT * FROM student WHERE id = ?"), {keptId});
    if (kept.isEmpty())
        return;
    Row missing;
    // name, numero and classroom_id are not in this list: the kept student's own stay, whatever
    // the moved record says.
    for (const char *column : {"massar_code", "birth_date", "gender", "phone", "parent_phone", "photo_path",
                               "height_cm", "weight_kg", "groupe", "couleur_tenue"}) {
        const QString key = QString::fromLatin1(column);
        // A column the student table does not have is skipped; naming it would make the whole
        // update fail.
        if (!kept.first().contains(key))
            continue;
        // Blank counts as missing on both sides: a kept phone holding one space is filled, and a
        // moved phone holding only spaces is not taken.
        if (!textOf(kept.first().value(key)).trimmed().isEmpty() ||
            textOf(moved.value(key)).trimmed().isEmpty())
            continue;
        // Gender passes through normalizeGender; a value it does not recognise is left out rather
        // than stored as it is.
        if (key == u"gender") {
            if (const auto gender = normalizeGender(textOf(moved.value(key))))
                missing.insert(key, *gender);
        } else {
            missing.insert(key, moved.value(key));
        }
    }
    if (!missing.isEmpty())
        tx.update(QStringLiteral("student"), missing, QStringLiteral("id = ?"), {keptId});
}

} // namespace

// Picks a merge for each table that dependents::of(Owner::Student) lists. A table not named here
// falls to mergeOwnedRows, so a table added to that list needs an id and a student_id column.
void mergeDuplicateStudentData(Database &db, qint64 duplicateId, qint64 keptId)
{
    for (const Dependent &d : dependents::of(Owner::Student)) {
        const QString table = QString::fromLatin1(d.table);
        if (d.role == Role::Membership)
            continue; // they go when the caller deletes the duplicate
        if (table == u"student_anthropometry")
            group([&] {
                // One statement is enough, since no measurement is weighed against the kept
                // student's.
                db.execute(
                    QStringLiteral("UPDATE student_anthropometry SET student_id = ? WHERE student_id = ?"),
                    {keptId, duplicateId});
            });
        else if (table == u"student_medical_record")
            group([&] { mergeMedicalRecord(db, duplicateId, keptId); });
        else if (table == u"student_test_results")
            group([&] { mergeTestResults(db, duplicateId, keptId); });
        else
            group([&] { mergeOwnedRows(db, table, duplicateId, keptId); });
    }
}

namespace {

QVariant cycleOf(const Row &cycle, const char *column)
{
    return cycle.value(QString::fromLatin1(column));
}

// The class-list rule: the class's cycle of the very same sport and semester, each target taken
// once; without one, a class cycle is made with the former one's number, semester, school year,
// sport and kind.
QList<std::pair<QVariant, QVariant>> sameSportCycles(Database &tx, const Rows &sources, Rows targets,
                                                     qint64 targetClassroomId)
{
    // Letter case counts here, unlike in matchCycles: "Football" and "football" are two sports.
    // Two cycles without a sport are equal, as both give an empty text.
    const auto sport = [](const Row &r) { return textOf(r.value(QStringLiteral("sport_name"))); };
    QSet<qint64> taken;
    QList<std::pair<QVariant, QVariant>> out;
    // The cycle number plays no part in the match. With two football cycles in semester 1 and a
    // single such target, the first source takes it and the second gets a new cycle.
    for (const Row &s : sources) {
        QVariant target;
        for (const Row &t : targets) {
            const qint64 id = t.value(QStringLiteral("id")).toLongLong();
            // Semesters are compared as numbers, so the text "1" equals 1.
            if (!taken.contains(id) && sport(t) == sport(s) &&
                t.value(QStringLiteral("semester")).toLongLong() ==
                    s.value(QStringLiteral("semester")).toLongLong()) {
                taken.insert(id);
                target = t.value(QStringLiteral("id"));
                break;
            }
        }
        if (!target.isValid()) {
            Row cycle{{QStringLiteral("school_year_id"), cycleOf(s, "school_year_id")},
                      {QStringLiteral("classroom_id"), targetClassroomId},
                      {QStringLiteral("cycle_number"), cycleOf(s, "cycle_number")},
                      {QStringLiteral("semester"), cycleOf(s, "semester")},
                      {QStringLiteral("sport_name"), sport(s)}};
            // A NULL kind is left out of the INSERT, so the column's own default applies.
            if (!cycleOf(s, "sport_type").isNull())
                cycle.insert(QStringLiteral("sport_type"), cycleOf(s, "sport_type"));
            const qint64 id = tx.insert(QStringLiteral("cycle"), cycle);
            taken.insert(id);
            target = id;
        }
        // Every source gets a pair, so under this rule no cycle's marks stay behind.
        out.append({s.value(QStringLiteral("id")), target});
    }
    return out;
}

} // namespace

// For each pair of cycles the marks are redirected first, then the roll calls session by session.
// Each UPDATE is limited to studentId, so the classmates' rows in the same cycles do not move.
qint64 moveStudentRecords(Database &tx, qint64 studentId, qint64 sourceClassroomId, qint64 targetClassroomId,
                          CycleMatch rule, const QSet<qint64> &notCopies)
{
    const Rows student = tx.query(QStringLiteral("SELECT * FROM student WHERE id = ?"), {studentId});
    if (student.isEmpty())
        throw RepositoryError(QStringLiteral("Élève introuvable."));
    std::optional<qint64> copyId = sameStudentIn(tx, student.first(), targetClassroomId, notCopies);

    // The order by id decides which cycle is served first when several fit, so the same data gives
    // the same pairs.
    const QString cyclesOf =
        QStringLiteral("SELECT * FROM cycle WHERE classroom_id = ? OR classroom_id = ? ORDER BY id");
    const Rows sourceCycles = tx.query(cyclesOf, {sourceClassroomId, repo::idText(sourceClassroomId)});
    const Rows targetCycles = tx.query(cyclesOf, {targetClassroomId, repo::idText(targetClassroomId)});
    const bool makeMissing = rule == CycleMatch::SameSportAndSemester;
    const auto pairs = makeMissing ? sameSportCycles(tx, sourceCycles, targetCycles, targetClassroomId)
                                   : matchCycles(sourceCycles, targetCycles);
    for (const auto &[sourceId, targetCycle] : pairs) {
        // A row the student already holds in the target cycle (from a merged copy) gives way to
        // the one that moves, so the move never fails on a unique key.
        for (const Dependent &d : dependents::of(Owner::Student)) {
            if (d.role == Role::Mark)
                tx.execute(QStringLiteral("UPDATE OR REPLACE ") + QLatin1String(d.table) +
                               QStringLiteral(" SET cycle_id = ? WHERE student_id = ? AND cycle_id = ?"),
                           {targetCycle, studentId, sourceId});
        }
        const QString sessionsOf =
            QStringLiteral("SELECT * FROM session WHERE cycle_id = ? ORDER BY session_number");
        const Rows targetSessions = tx.query(sessionsOf, {targetCycle});
        for (const Row &sourceSession : tx.query(sessionsOf, {sourceId})) {
            QVariant targetSession;
            for (const Row &t : targetSessions) {
                if (t.value(QStringLiteral("session_number")) ==
                    sourceSession.value(QStringLiteral("session_number"))) {
                    targetSession = t.value(QStringLiteral("id"));
                    break;
                }
            }
            // With sessions 1 to 3 in the source and 1 and 2 in the target, session 3 is created
            // here when makeMissing is set. Under Loose it is not, and the student's roll call for
            // session 3 stays on the former session.
            if (!targetSession.isValid() && makeMissing)
                targetSession =
                    tx.insert(QStringLiteral("session"),
                              {{QStringLiteral("cycle_id"), targetCycle},
                               {QStringLiteral("session_number"),
                                sourceSession.value(QStringLiteral("session_number"))},
                               {QStringLiteral("date"), sourceSession.value(QStringLiteral("date"))},
                               {QStringLiteral("notes"), sourceSession.value(QStringLiteral("notes"))}});
            if (!targetSession.isValid())
                continue;
            for (const Dependent &d : dependents::of(Owner::Student)) {
                if (d.role == Role::RollCall)
                    tx.execute(
                        QStringLiteral("UPDATE OR REPLACE ") + QLatin1String(d.table) +
                            QStringLiteral(" SET session_id = ? WHERE student_id = ? AND session_id = ?"),
                        {targetSession, studentId, sourceSession.value(QStringLiteral("id"))});
            }
        }
    }

    // This runs whether or not a copy was found, and before the merge, which skips membership
    // tables.
    for (const Dependent &d : dependents::of(Owner::Student)) {
        if (d.role == Role::Membership)
            tx.remove(QString::fromLatin1(d.table), QStringLiteral("student_id = ?"), {studentId});
    }
    // The copy already in the target class stays: the moved record, its marks now in the target
    // cycles, is merged into it and goes.
    if (!copyId)
        return studentId;
    // The merge has to follow the moves: mergeOwnedRows notices a clash through the unique key,
    // and that shows only once both students' marks point to the same cycle.
    fillMissingDetails(tx, student.first(), *copyId);
    mergeDuplicateStudentData(tx, studentId, *copyId);
    tx.remove(QStringLiteral("student"), QStringLiteral("id = ?"), {studentId});
    return *copyId;
}

// An unknown student is not refused: his part is skipped, and both classes are still renumbered.
void transferStudentInTransaction(Database &tx, qint64 sourceClassroomId, qint64 studentId,
                                  qint64 targetClassroomId)
{
    const Rows source = classroom(tx, sourceClassroomId);
    const Rows target = classroom(tx, targetClassroomId);
    if (source.isEmpty() || target.isEmpty())
        throw RepositoryError(QStringLiteral("Classe source ou classe cible introuvable."));
    const QString sourceLevel = textOf(source.first().value(QStringLiteral("level")));
    const QString targetLevel = textOf(target.first().value(QStringLiteral("level")));
    // Levels are compared as text, so two classes without a level count as equal.
    if (sourceLevel != targetLevel)
        throw RepositoryArgumentError(
            QStringLiteral("Le transfert n'est autorisé qu'entre classes de même niveau scolaire (") +
            sourceLevel + QStringLiteral(" != ") + targetLevel + QStringLiteral(")."));

    const QString targetText = repo::idText(targetClassroomId);
    // CAST makes the comparison numeric: among "3", "7" and "12" the highest is 12, where text
    // order would give "7". The new number is then 13. A class without other students gives NULL,
    // and so number 1.
    const QVariant highest =
        tx.scalar(QStringLiteral("SELECT MAX(CAST(numero AS INTEGER)) FROM student "
                                 "WHERE (classroom_id = ? OR classroom_id = ?) AND id != ?"),
                  {targetClassroomId, targetText, studentId});
    const qint64 numero = (highest.isNull() ? 0 : std::max<qint64>(0, highest.toLongLong())) + 1;
    if (!tx.query(QStringLiteral("SELECT id FROM student WHERE id = ?"), {studentId}).isEmpty()) {
        // The student is placed last in the new class before his records move; the id
        // moveStudentRecords returns is not needed, since nothing below refers to him.
        tx.execute(QStringLiteral("UPDATE student SET classroom_id = ?, numero = ? WHERE id = ?"),
                   {targetClassroomId, QString::number(numero), studentId});
        moveStudentRecords(tx, studentId, sourceClassroomId, targetClassroomId, CycleMatch::Loose);
    }
    // Renumbering waits until the end because a merge may have deleted the row that was just given
    // the new number.
    renumberClassStudents(tx, sourceClassroomId);
    renumberClassStudents(tx, targetClassroomId);
}

} // namespace zoz::data

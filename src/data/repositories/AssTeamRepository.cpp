/*
 * Keeps the association's teams and their memberships in SQL, and turns pool rows into students
 * when they join a team. The reads map result rows to domain objects with fromRow. The longest
 * path is addPoolStudentToTeam: it decodes the id, lets resolvePoolStudent find or create the
 * student, then writes the membership, inside one transaction, so that a failure leaves neither a
 * new class nor a new student behind. No state is kept between calls except the helper reference,
 * from which each method takes the connection.
 */
#include "data/repositories/AssTeamRepository.h"

#include "data/DatabaseHelper.h"
#include "data/repositories/RepositorySupport.h"
#include "data/sql/Database.h"
#include "domain/school/SchoolLevel.h"

#include <stdexcept>

namespace zoz::data {

using association::AssPoolStudent;
using association::AssTeam;
using association::AssTeamMember;

namespace {

// Both the search key and the stored name of the archived class: with another text here, the class
// already in a database would no longer be found and a second one would be created.
const QString kVivierName = QStringLiteral("Vivier ASS");
const QString kVivierColor = QStringLiteral("#64748B");

// Ends with a space and without a FROM, because one reader adds a further column first. The query
// that completes it must define the aliases m, s and c.
const QString kMemberColumns = QStringLiteral(
    "SELECT m.*, s.name AS student_name, s.gender, s.numero, s.massar_code, s.phone, s.parent_phone, "
    "s.classroom_id, c.name AS classroom_name ");

// Shared by both member reads; their queries differ in that the one by school year also selects
// team_name.
QList<AssTeamMember> readMembers(const Rows &rows)
{
    QList<AssTeamMember> out;
    out.reserve(rows.size());
    for (const Row &row : rows)
        out.append(AssTeamMember::fromRow(row));
    return out;
}

// An empty QVariant stands for "no number", which keeps a jersey number 0 distinct from none.
QVariant jerseyValue(std::optional<int> number)
{
    return number ? QVariant(*number) : QVariant();
}

// Finds or creates the archived class. An active class of the same name does not count, and among
// several archived ones the lowest id wins.
qint64 vivierClassroom(Database &db, const AssPoolStudent &pool, qint64 teamId)
{
    const QVariant found = db.scalar(
        QStringLiteral("SELECT id FROM classroom WHERE name = ? AND is_archived = 1 ORDER BY id LIMIT 1"),
        {kVivierName});
    if (!found.isNull())
        return found.toLongLong();
    // Needed for a new class alone, hence read after the search. The class takes the year of the
    // team that first needed it, and is found again later whatever the year of the team.
    const QVariant year =
        db.scalar(QStringLiteral("SELECT school_year_id FROM ass_team WHERE id = ?"), {teamId});
    // The pool student who causes the creation sets the level; "TC" stands in when his own is
    // absent or not recognised. Later students do not change it.
    const QString level = normalizeLevel(pool.level.value_or(QString())).value_or(QStringLiteral("TC"));
    return db.insert(QStringLiteral("classroom"), {{QStringLiteral("name"), kVivierName},
                                                   {QStringLiteral("level"), level},
                                                   {QStringLiteral("school_year_id"), year},
                                                   {QStringLiteral("is_archived"), 1},
                                                   {QStringLiteral("color"), kVivierColor},
                                                   {QStringLiteral("color_hex"), kVivierColor}});
}

// Rolls back a transaction that found nothing to do.
struct NothingToWrite
{
};

} // namespace

QList<AssTeam> AssTeamRepository::getTeamsWithMemberCount(qint64 schoolYearId)
{
    // COUNT(m.id) skips the NULL that the LEFT JOIN gives for a team without members; COUNT(*)
    // would count that line as 1.
    const Rows rows = m_helper.database()->query(
        QStringLiteral("SELECT t.*, COUNT(m.id) AS member_count FROM ass_team t "
                       "LEFT JOIN ass_team_member m ON m.team_id = t.id WHERE t.school_year_id = ? "
                       "GROUP BY t.id ORDER BY t.name ASC"),
        {schoolYearId});
    QList<AssTeam> out;
    out.reserve(rows.size());
    for (const Row &row : rows)
        out.append(AssTeam::fromRow(row));
    return out;
}

QList<AssTeamMember> AssTeamRepository::getMembersBySchoolYear(qint64 schoolYearId)
{
    // The LEFT JOIN on classroom keeps a member whose student has no class; his classroom_name is
    // then NULL.
    return readMembers(m_helper.database()->query(
        kMemberColumns + QStringLiteral(", t.name AS team_name FROM ass_team_member m "
                                        "JOIN ass_team t ON t.id = m.team_id "
                                        "JOIN student s ON s.id = m.student_id "
                                        "LEFT JOIN classroom c ON c.id = s.classroom_id "
                                        "WHERE t.school_year_id = ? ORDER BY s.name ASC"),
        {schoolYearId}));
}

QList<AssTeamMember> AssTeamRepository::getTeamMembers(qint64 teamId)
{
    return readMembers(m_helper.database()->query(
        kMemberColumns + QStringLiteral("FROM ass_team_member m JOIN student s ON s.id = m.student_id "
                                        "LEFT JOIN classroom c ON c.id = s.classroom_id "
                                        "WHERE m.team_id = ? ORDER BY m.is_captain DESC, s.name ASC"),
        {teamId}));
}

QList<AssPoolStudent> AssTeamRepository::getPoolStudents()
{
    const Rows rows = m_helper.database()->query(QStringLiteral("SELECT * FROM ass_student_pool"));
    QList<AssPoolStudent> out;
    out.reserve(rows.size());
    for (const Row &row : rows)
        out.append(AssPoolStudent::fromRow(row));
    return out;
}

qint64 AssTeamRepository::createTeam(const QString &name, const QString &notes, qint64 schoolYearId,
                                     const QString &sport)
{
    return m_helper.database()->insert(QStringLiteral("ass_team"),
                                       {{QStringLiteral("name"), name.trimmed()},
                                        {QStringLiteral("sport"), sport.trimmed()},
                                        {QStringLiteral("notes"), QString(notes.trimmed())},
                                        {QStringLiteral("school_year_id"), schoolYearId}});
}

bool AssTeamRepository::deleteTeam(qint64 teamId)
{
    // The number of deleted rows gives the result, so an unknown id returns false and does not
    // throw.
    return m_helper.database()->remove(QStringLiteral("ass_team"), QStringLiteral("id = ?"), {teamId}) > 0;
}

qint64 AssTeamRepository::resolvePoolStudent(Database &db, qint64 poolId, qint64 teamId)
{
    const Rows rows = db.query(QStringLiteral("SELECT * FROM ass_student_pool WHERE id = ?"), {poolId});
    if (rows.isEmpty())
        throw std::runtime_error("AssTeamRepository: no pool row " + std::to_string(poolId));
    const AssPoolStudent pool = AssPoolStudent::fromRow(rows.first());
    // Trimmed and put in upper case to match the UPPER(TRIM(...)) of the query below: " ab12 " in
    // the pool finds a student stored as "ab12" or "AB12".
    const QString code = pool.massarCode.value_or(QString()).trimmed().toUpper();
    const QString name = pool.name.trimmed();
    const QString birth = pool.birthDate.value_or(QString()).trimmed();
    const QVariant birthArg = birth.isEmpty() ? QVariant() : QVariant(birth);

    // The class exists afterwards even when the student is found.
    const qint64 vivier = vivierClassroom(db, pool, teamId);

    QVariant found;
    // A code decides alone: when no student has it, the name is not tried and a new student is
    // created.
    if (!code.isEmpty()) {
        found = db.scalar(QStringLiteral("SELECT id FROM student WHERE UPPER(TRIM(massar_code)) = ? "
                                         "ORDER BY id LIMIT 1"),
                          {code});
    } else {
        // IS is used because "= NULL" is never true in SQL: with IS, a missing birth date matches
        // a student whose date is NULL or blank. A student who has a code is left out, since the
        // pool row cannot confirm it.
        found = db.scalar(QStringLiteral("SELECT id FROM student WHERE LOWER(TRIM(name)) = LOWER(?) "
                                         "AND NULLIF(TRIM(massar_code), '') IS NULL "
                                         "AND NULLIF(TRIM(birth_date), '') IS ? ORDER BY id LIMIT 1"),
                          {name, birthArg});
    }
    if (!found.isNull())
        return found.toLongLong();

    // Name and code are stored in the form the searches above compare, so adding the same pool row
    // again finds this student and creates no second one. A blank code becomes NULL, and a gender
    // that is not recognised becomes "M".
    return db.insert(QStringLiteral("student"),
                     {{QStringLiteral("classroom_id"), vivier},
                      {QStringLiteral("name"), name},
                      {QStringLiteral("massar_code"), code.isEmpty() ? QVariant() : QVariant(code)},
                      {QStringLiteral("gender"),
                       normalizeGender(pool.gender.value_or(QString())).value_or(QStringLiteral("M"))},
                      {QStringLiteral("birth_date"), pool.birthDate ? QVariant(*pool.birthDate) : QVariant()},
                      {QStringLiteral("is_exempted"), 0},
                      {QStringLiteral("created_at"), repo::nowIso()}});
}

qint64 AssTeamRepository::addPoolStudentToTeam(bool isCaptain, std::optional<int> jerseyNumber,
                                               const QString &position, qint64 studentId, qint64 teamId)
{
    return m_helper.database()->transactionResult<qint64>([&](Database &tx) {
        qint64 student = studentId;
        // An id that does not decode as a pool id is taken as the student's own. This comes before
        // the membership search, which needs the real student id.
        if (const std::optional<qint64> poolId = association::decodePoolId(studentId))
            student = resolvePoolStudent(tx, *poolId, teamId);
        // Clears the flag on the whole team before the new captain is written below; done
        // afterwards, it would clear his too. Without isCaptain the other members keep their
        // flags.
        if (isCaptain)
            tx.execute(QStringLiteral("UPDATE ass_team_member SET is_captain = 0 WHERE team_id = ?"),
                       {teamId});
        // A pool row may resolve to a student who is already in the team; his membership is then
        // updated, not doubled.
        const QVariant existing = tx.scalar(
            QStringLiteral("SELECT id FROM ass_team_member WHERE team_id = ? AND student_id = ? LIMIT 1"),
            {teamId, student});
        if (existing.isNull())
            return tx.insert(QStringLiteral("ass_team_member"),
                             {{QStringLiteral("team_id"), teamId},
                              {QStringLiteral("student_id"), student},
                              {QStringLiteral("poste"), position.trimmed()},
                              {QStringLiteral("numero_maillot"), jerseyValue(jerseyNumber)},
                              {QStringLiteral("is_captain"), isCaptain ? 1 : 0}});
        const qint64 id = existing.toLongLong();
        Row values{{QStringLiteral("poste"), position.trimmed()},
                   {QStringLiteral("is_captain"), isCaptain ? 1 : 0}};
        // Left out of the update when not given: a stored 10 stays 10. A new membership without a
        // number gets NULL instead.
        if (jerseyNumber)
            values.insert(QStringLiteral("numero_maillot"), *jerseyNumber);
        tx.update(QStringLiteral("ass_team_member"), values, QStringLiteral("id = ?"), {id});
        return id;
    });
}

bool AssTeamRepository::updateMember(bool isCaptain, qint64 membershipId, std::optional<int> jerseyNumber,
                                     const QString &position)
{
    Row values{{QStringLiteral("poste"), position.trimmed()},
               {QStringLiteral("is_captain"), isCaptain ? 1 : 0}};
    if (jerseyNumber)
        values.insert(QStringLiteral("numero_maillot"), *jerseyNumber);
    // False when no membership has this id.
    return m_helper.database()->update(QStringLiteral("ass_team_member"), values, QStringLiteral("id = ?"),
                                       {membershipId}) > 0;
}

bool AssTeamRepository::setCaptain(qint64 membershipId, qint64 teamId)
{
    bool set = false;
    try {
        // The clearing comes first, since it would otherwise remove the flag just set. Example:
        // membership 7 is captain of team 3 and the call names membership 12 of team 5 with team
        // 3. The first update clears 7, the second matches no row, and the throw rolls back, so 7
        // is captain again.
        m_helper.database()->transaction([&](Database &tx) {
            tx.execute(QStringLiteral("UPDATE ass_team_member SET is_captain = 0 WHERE team_id = ?"),
                       {teamId});
            set = tx.rawUpdate(QStringLiteral("UPDATE ass_team_member SET is_captain = 1 WHERE id = ? AND "
                                              "team_id = ?"),
                               {membershipId, teamId}) > 0;
            // A team is never left without its captain by a membership of another team.
            if (!set)
                throw NothingToWrite{};
        });
    } catch (const NothingToWrite &) {
        // This expected case alone becomes false; a database error passes through to the caller.
        return false;
    }
    return set;
}

bool AssTeamRepository::deleteMember(qint64 membershipId)
{
    // Removes the link to the team; the student stays, even one created from the pool.
    return m_helper.database()->remove(QStringLiteral("ass_team_member"), QStringLiteral("id = ?"),
                                       {membershipId}) > 0;
}

} // namespace zoz::data

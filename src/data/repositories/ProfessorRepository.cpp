/*
 * Reads and writes the teacher's profile and the timetable slots, taking the connection from the
 * helper anew at each call. Every profile access first fetches one row through firstRow, and its
 * presence decides between an update by that row's id and an insert, so neither writer adds a
 * second row while one exists. saveProfessorProfile replaces all the editable columns, whereas
 * writeIdentity leaves alone what the identity does not know. The slot methods turn the affected
 * row count or the new id into a bool, and database errors pass through uncaught.
 */
#include "data/repositories/ProfessorRepository.h"

#include "data/DatabaseHelper.h"
#include "data/sql/Database.h"

namespace zoz::data {

namespace {

// An absent text becomes SQL NULL, while a present but blank one becomes an empty string: "  " is
// stored as '', not as NULL.
QVariant trimmedOrNull(const std::optional<QString> &text)
{
    return text ? QVariant(text->trimmed()) : QVariant();
}

// The first row of the table, every column: each read and each write of the profile goes here.
std::optional<Row> firstRow(Database &db)
{
    const Rows rows = db.query(QStringLiteral("SELECT * FROM professor_profile LIMIT 1"));
    if (rows.isEmpty())
        return std::nullopt;
    return rows.first();
}

} // namespace

ProfessorRepository::ProfessorRepository(DatabaseHelper &helper)
    : m_helper(helper)
{}

std::optional<ProfessorProfile> ProfessorRepository::getProfessorProfile()
{
    return readProfile(*m_helper.database());
}

// The connection comes from the caller, so this can run where no DatabaseHelper is at hand;
// getProfessorProfile calls it with the default strict check.
std::optional<ProfessorProfile> ProfessorRepository::readProfile(Database &db, Check check)
{
    const std::optional<Row> row = firstRow(db);
    if (!row)
        return std::nullopt;
    return check == Check::Strict ? ProfessorProfile::fromRow(*row) : ProfessorProfile::fromRowLenient(*row);
}

void ProfessorRepository::writeIdentity(Database &db, const ProfessorProfile &identity)
{
    // An identity without an e-mail writes an empty text, which replaces a stored address; the
    // optional fields below behave differently.
    const QString email = identity.email.value_or(QString());
    if (const std::optional<Row> first = firstRow(db)) {
        Row values{{QStringLiteral("first_name"), identity.firstName},
                   {QStringLiteral("last_name"), identity.lastName},
                   {QStringLiteral("email"), email}};
        // A field the identity lacks is kept out of the map, so the update does not touch its
        // column. With a phone but no establishment, the phone changes and the stored
        // establishment stays.
        if (identity.establishment)
            values.insert(QStringLiteral("establishment"), *identity.establishment);
        if (identity.phone)
            values.insert(QStringLiteral("phone"), *identity.phone);
        if (identity.direction)
            values.insert(QStringLiteral("direction"), *identity.direction);
        // The id comes from the row just read, so the update reaches that row whatever id the
        // identity carries.
        db.update(QStringLiteral("professor_profile"), values, QStringLiteral("id = ?"),
                  {first->value(QStringLiteral("id"))});
        return;
    }
    // A new row has no earlier values to keep, so unknown fields are written as empty texts rather
    // than left out.
    db.insert(QStringLiteral("professor_profile"),
              {{QStringLiteral("first_name"), identity.firstName},
               {QStringLiteral("last_name"), identity.lastName},
               {QStringLiteral("subject"), QStringLiteral("EPS")},
               {QStringLiteral("establishment"), identity.establishment.value_or(QString())},
               {QStringLiteral("email"), email},
               {QStringLiteral("phone"), identity.phone.value_or(QString())},
               {QStringLiteral("direction"), identity.direction.value_or(QString())}});
}

bool ProfessorRepository::saveProfessorProfile(const ProfessorProfile &profile)
{
    auto db = m_helper.database();
    // All these columns are written at each save, so a field absent from the profile clears the
    // stored one. A caller must pass the complete profile, not only the fields that changed.
    const Row values{{QStringLiteral("first_name"), profile.firstName.trimmed()},
                     {QStringLiteral("last_name"), profile.lastName.trimmed()},
                     {QStringLiteral("subject"), profile.subject.trimmed()},
                     {QStringLiteral("establishment"), trimmedOrNull(profile.establishment)},
                     {QStringLiteral("grade"), trimmedOrNull(profile.grade)},
                     {QStringLiteral("phone"), trimmedOrNull(profile.phone)},
                     {QStringLiteral("email"), trimmedOrNull(profile.email)},
                     {QStringLiteral("direction"), trimmedOrNull(profile.direction)},
                     {QStringLiteral("academie"), trimmedOrNull(profile.academie)},
                     {QStringLiteral("echelle"), trimmedOrNull(profile.echelle)},
                     {QStringLiteral("photo_path"), trimmedOrNull(profile.photoPath)}};
    // True means that a row was changed or, on insert, that the new row got a positive id.
    if (const std::optional<Row> first = firstRow(*db))
        return db->update(QStringLiteral("professor_profile"), values, QStringLiteral("id = ?"),
                          {first->value(QStringLiteral("id"))}) > 0;
    return db->insert(QStringLiteral("professor_profile"), values) > 0;
}

QList<QVariantMap> ProfessorRepository::getScheduleBySchoolYear(qint64 schoolYearId)
{
    // The CASE gives each French day name its rank in the week, since sorting the names as text
    // would put Jeudi before Lundi. A name outside the six gets 7 and comes last. The inner join
    // leaves out a slot whose class no longer exists.
    return m_helper.database()->query(
        QStringLiteral(
            "SELECT s.*, c.name as classroom_name, c.level as classroom_level, c.color as classroom_color "
            "FROM class_schedule s JOIN classroom c ON c.id = s.classroom_id "
            "WHERE s.school_year_id = ? AND c.is_archived = 0 ORDER BY CASE s.day_of_week "
            "WHEN 'Lundi' THEN 1 WHEN 'Mardi' THEN 2 WHEN 'Mercredi' THEN 3 WHEN 'Jeudi' THEN 4 "
            "WHEN 'Vendredi' THEN 5 WHEN 'Samedi' THEN 6 ELSE 7 END, s.start_time ASC"),
        {schoolYearId});
}

bool ProfessorRepository::addScheduleSlot(qint64 classroomId, qint64 schoolYearId, const QString &day,
                                          const QString &startTime, const QString &endTime)
{
    // The texts are trimmed because the timetable query compares day names exactly: "Lundi " with
    // a trailing space would rank 7 instead of 1.
    return m_helper.database()->insert(QStringLiteral("class_schedule"),
                                       {{QStringLiteral("classroom_id"), classroomId},
                                        {QStringLiteral("school_year_id"), schoolYearId},
                                        {QStringLiteral("day_of_week"), day.trimmed()},
                                        {QStringLiteral("start_time"), startTime.trimmed()},
                                        {QStringLiteral("end_time"), endTime.trimmed()}}) > 0;
}

bool ProfessorRepository::updateScheduleSlot(qint64 slotId, const QString &day, const QString &startTime,
                                             const QString &endTime)
{
    // Only the day and the times change; a slot keeps its class and school year. False means that
    // no row was updated.
    return m_helper.database()->update(QStringLiteral("class_schedule"),
                                       {{QStringLiteral("day_of_week"), day.trimmed()},
                                        {QStringLiteral("start_time"), startTime.trimmed()},
                                        {QStringLiteral("end_time"), endTime.trimmed()}},
                                       QStringLiteral("id = ?"), {slotId}) > 0;
}

bool ProfessorRepository::deleteScheduleSlot(qint64 slotId)
{
    return m_helper.database()->remove(QStringLiteral("class_schedule"), QStringLiteral("id = ?"), {slotId}) >
           0;
}

} // namespace zoz::data

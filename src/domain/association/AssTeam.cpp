/*
 * Builds association teams, memberships and pool students from database rows, and converts pool
 * ids to and from the negative ids used in student lists. The team and membership readers throw
 * when a key column or a date is wrong, and read the remaining columns leniently; the pool reader
 * is lenient throughout. poolStudentId and decodePoolId share one offset and have to change
 * together.
 */
#include "domain/association/AssTeam.h"

#include "domain/school/RowReaders.h"
#include "platform/text/DateTimeText.h"

namespace zoz::association {

namespace {

constexpr qint64 kPoolIdOffset = 100000;

// Checks without storing: a null or absent column passes, and the parsed date is dropped since the
// structs have no field for it.
void requireDateWhenPresent(const QVariantMap &row, const char *column)
{
    const QVariant value = row.value(QString::fromLatin1(column));
    if (value.isNull() || !value.isValid())
        return;
    if (!platform::parseDateTime(value.toString()))
        throw data::rows::RowError(std::string(column) + " is not a date");
}

// Keeps null apart from empty text: null gives no value, while an empty string stays a present,
// empty one.
std::optional<QString> optionalText(const QVariant &value)
{
    if (value.isNull() || !value.isValid())
        return std::nullopt;
    return value.toString();
}

} // namespace

AssTeam AssTeam::fromRow(const QVariantMap &row)
{
    using namespace data::rows;
    AssTeam team;
    team.id = strictInt(row, "id");
    // Called for its exception alone; the year is not kept in the team.
    strictInt(row, "school_year_id");
    requireDateWhenPresent(row, "created_at");
    team.name = tolerantText(row.value(QStringLiteral("name")));
    team.sport = tolerantText(row.value(QStringLiteral("sport")));
    const QVariant count = row.value(QStringLiteral("member_count"));
    bool ok = false;
    // Going through double accepts a count delivered as integer, real or numeric text, and int()
    // cuts off a fraction. Null or unreadable counts become 0.
    const double n = count.toDouble(&ok);
    team.memberCount = ok && !count.isNull() ? int(n) : 0;
    return team;
}

AssTeamMember AssTeamMember::fromRow(const QVariantMap &row)
{
    using namespace data::rows;
    AssTeamMember m;
    m.id = strictInt(row, "id");
    m.teamId = strictInt(row, "team_id");
    m.studentId = strictInt(row, "student_id");
    requireDateWhenPresent(row, "joined_at");
    m.position = optionalText(row.value(QStringLiteral("poste")));
    if (const auto number = tolerantOptionalInt(row.value(QStringLiteral("numero_maillot"))))
        m.jerseyNumber = int(*number);
    const QVariant captain = row.value(QStringLiteral("is_captain"));
    // Demands a 64-bit integer equal to 1; a boolean true or the text "1" does not make a captain.
    m.isCaptain = captain.typeId() == QMetaType::LongLong && captain.toLongLong() == 1;

    // The nested student is a partial record whose id comes from the membership. No birth date is
    // read here, so code needing an age must find the full student, as memberStudent tries to do.
    m.student.id = m.studentId;
    m.student.classroomId = tolerantOptionalInt(row.value(QStringLiteral("classroom_id")));
    m.student.name = tolerantText(row.value(QStringLiteral("student_name")));
    m.student.numero = optionalText(row.value(QStringLiteral("numero")));
    m.student.massarCode = optionalText(row.value(QStringLiteral("massar_code")));
    m.student.gender = tolerantText(row.value(QStringLiteral("gender")), QStringLiteral("M"));
    m.student.phone = optionalText(row.value(QStringLiteral("phone")));
    m.student.parentPhone = optionalText(row.value(QStringLiteral("parent_phone")));
    return m;
}

AssPoolStudent AssPoolStudent::fromRow(const QVariantMap &row)
{
    using namespace data::rows;
    AssPoolStudent p;
    p.id = tolerantInt(row.value(QStringLiteral("id")));
    p.massarCode = optionalText(row.value(QStringLiteral("massar_code")));
    p.name = tolerantText(row.value(QStringLiteral("name")));
    p.gender = optionalText(row.value(QStringLiteral("gender")));
    p.birthDate = optionalText(row.value(QStringLiteral("birth_date")));
    p.className = optionalText(row.value(QStringLiteral("class_name")));
    p.level = optionalText(row.value(QStringLiteral("level")));
    p.schoolYearId = tolerantOptionalInt(row.value(QStringLiteral("school_year_id")));
    return p;
}

qint64 poolStudentId(qint64 poolId)
{
    // Pool id 7 becomes -100007; the minus sign sets it apart from positive student ids.
    return -(kPoolIdOffset + poolId);
}

std::optional<qint64> decodePoolId(qint64 studentId)
{
    if (studentId >= 0)
        return std::nullopt;
    const qint64 s = -studentId;
    // -100007 and -7 both give 7. The two forms can be told apart as long as a bare pool id does
    // not exceed 100000; zero and positive ids were turned away above.
    return s > kPoolIdOffset ? s - kPoolIdOffset : s;
}

} // namespace zoz::association

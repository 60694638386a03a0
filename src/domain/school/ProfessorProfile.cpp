/*
 * Reads the teacher's profile through one shared routine, with a flag that decides whether a bad
 * id or creation date throws or is let through. Other columns are taken as text whatever their
 * stored kind.
 */
#include "domain/school/ProfessorProfile.h"

#include "platform/text/DateTimeText.h"
#include "domain/school/RowReaders.h"
#include "platform/Clock.h"

namespace zoz::data {

namespace {
// A missing column and a NULL both give none, so the caller picks the default; numbers come back
// as their text.
std::optional<QString> textOf(const QVariantMap &row, const char *column)
{
    const QVariant v = row.value(QString::fromLatin1(column));
    if (v.isNull())
        return std::nullopt;
    return v.toString();
}

ProfessorProfile read(const QVariantMap &row, bool strict)
{
    ProfessorProfile p;
    const QVariant id = row.value(QStringLiteral("id"));
    bool ok = false;
    // Going through text accepts an id stored as a number or as digits; a failed conversion leaves
    // 0, which only strict mode rejects.
    p.id = id.toString().toLongLong(&ok);
    if (strict && (id.isNull() || !ok))
        throw rows::RowError("professor_profile.id is not an integer");
    p.firstName = textOf(row, "first_name").value_or(QString());
    p.lastName = textOf(row, "last_name").value_or(QString());
    p.subject = textOf(row, "subject").value_or(QStringLiteral("EPS"));
    p.establishment = textOf(row, "establishment");
    p.grade = textOf(row, "grade");
    p.phone = textOf(row, "phone");
    p.email = textOf(row, "email");
    p.direction = textOf(row, "direction");
    p.academie = textOf(row, "academie");
    p.echelle = textOf(row, "echelle");
    p.photoPath = textOf(row, "photo_path");
    if (const auto created = textOf(row, "created_at")) {
        const auto parsed = platform::parseDateTime(*created);
        if (parsed)
            p.createdAt = *parsed;
        else if (strict)
            throw rows::RowError("professor_profile.created_at is not a date-time");
    } else {
        // An absent date takes the current time in both modes; only a date that is present but
        // unreadable throws or stays unset.
        p.createdAt = platform::Clock::now();
    }
    return p;
}

} // namespace

ProfessorProfile ProfessorProfile::fromRow(const QVariantMap &row)
{
    return read(row, true);
}

ProfessorProfile ProfessorProfile::fromRowLenient(const QVariantMap &row)
{
    return read(row, false);
}

} // namespace zoz::data

/*
 * Derives a professor profile from a signed-in user's metadata and stores it through
 * ProfessorRepository. Metadata keys are looked up in pairs, the second standing in when the first
 * is absent, and the full name is then cut into last and first names. The write comes in two
 * forms, one unconditional and one that gives way to an existing profile.
 */
#include "account/AccountProfileRules.h"

#include "data/repositories/ProfessorRepository.h"

#include <QRegularExpression>

namespace zoz::account {

namespace {

// An absent key and a null value both give nullopt, which triggers the fallback key; an empty
// string still counts as a value.
std::optional<QString> textOf(const QVariantMap &metadata, const char *key)
{
    const auto it = metadata.constFind(QLatin1String(key));
    if (it == metadata.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return it->toString();
}

} // namespace

AccountProfile accountProfileOf(const SignedInUser &user)
{
    const QVariantMap &m = user.metadata;
    AccountProfile p;
    p.email = user.email;
    const auto name = textOf(m, "full_name") ? textOf(m, "full_name") : textOf(m, "name");
    p.school = textOf(m, "school_name") ? textOf(m, "school_name") : textOf(m, "establishment");
    p.phone = textOf(m, "phone");
    p.city = textOf(m, "city");

    static const QRegularExpression spaces(QStringLiteral("\\s+"));
    // Runs of spaces count as one separator: " DUPONT  Marie Anne " gives the last name "DUPONT"
    // and the first name "Marie Anne".
    const QStringList words = name ? name->trimmed().split(spaces, Qt::SkipEmptyParts) : QStringList();
    if (words.isEmpty()) {
        p.firstName = QStringLiteral("Professeur");
        p.lastName = QStringLiteral("EPS");
    } else if (words.size() == 1) {
        p.firstName = QStringLiteral("Professeur");
        p.lastName = words.first();
    } else {
        p.lastName = words.first();
        p.firstName = words.mid(1).join(u' ');
    }
    return p;
}

void writeAccountProfile(data::Database &db, const AccountProfile &profile)
{
    data::ProfessorProfile identity;
    identity.firstName = profile.firstName;
    identity.lastName = profile.lastName;
    identity.email = profile.email;
    identity.establishment = profile.school;
    identity.phone = profile.phone;
    // The city travels in the direction field of the stored profile.
    identity.direction = profile.city;
    data::ProfessorRepository::writeIdentity(db, identity);
}

bool writeAccountProfileIfMissing(data::Database &db, const AccountProfile &profile)
{
    if (data::ProfessorRepository::readProfile(db, data::ProfessorRepository::Check::Lenient))
        return false;
    writeAccountProfile(db, profile);
    return true;
}

} // namespace zoz::account

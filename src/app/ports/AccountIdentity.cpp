/*
 * Turns loose account metadata into typed optional fields, and splits a full name into the two
 * names a profile uses. Lookups go through one helper that tells an absent value from a present
 * one, which decides whether the second key is tried.
 */
#include "app/ports/AccountIdentity.h"

#include <QRegularExpression>

namespace zoz::app {

namespace {

// None for a missing, invalid or null entry. An empty text still counts as present, so it does not
// trigger the fallback key.
std::optional<QString> textOf(const QVariantMap &metadata, const QString &key)
{
    const auto it = metadata.constFind(key);
    if (it == metadata.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    return it->toString();
}

} // namespace

AccountIdentity accountIdentityOf(const QString &email, const QVariantMap &metadata)
{
    AccountIdentity identity;
    identity.fullName = textOf(metadata, QStringLiteral("full_name"));
    if (!identity.fullName)
        identity.fullName = textOf(metadata, QStringLiteral("name"));
    identity.school = textOf(metadata, QStringLiteral("school_name"));
    if (!identity.school)
        identity.school = textOf(metadata, QStringLiteral("establishment"));
    if (!email.trimmed().isEmpty())
        identity.email = email.trimmed();
    return identity;
}

SplitName splitAccountName(const QString &fullName)
{
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QStringList words = fullName.trimmed().split(blanks, Qt::SkipEmptyParts);
    SplitName split;
    if (words.isEmpty())
        return split;
    split.lastName = words.takeFirst();
    // Runs of blanks collapse to one space: "Doe  Jane   Ann" gives last name "Doe" and first name
    // "Jane Ann".
    split.firstName = words.join(u' ');
    return split;
}

} // namespace zoz::app

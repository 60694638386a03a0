#pragma once

#include <QString>
#include <QVariantMap>

#include <optional>

namespace zoz::app {

// What the signed-in teacher typed at sign-up, as the backend keeps it: shown wherever no
// professor profile row says otherwise.
struct AccountIdentity
{
    std::optional<QString> fullName; // "full_name", else "name"
    std::optional<QString> school;   // "school_name", else "establishment"
    std::optional<QString> email;
};

AccountIdentity accountIdentityOf(const QString &email, const QVariantMap &metadata);

// A full name as the profile's two names: the first word is the last name, the other words the
// first name; one word is the last name alone. A blank name gives two empty texts.
struct SplitName
{
    QString lastName;
    QString firstName;
};
SplitName splitAccountName(const QString &fullName);

} // namespace zoz::app

#pragma once

#include "account/SignedInUser.h"

#include <QString>

#include <optional>

namespace zoz::data {
class Database;
}

namespace zoz::account {

// The professor profile the account's data gives, written into the database after a cloud
// restore so that report headers carry the account's name.
struct AccountProfile
{
    QString firstName;
    QString lastName;
    QString email;
    std::optional<QString> school;
    std::optional<QString> phone;
    std::optional<QString> city;
};

// Name from "full_name", else "name": one word is the last name (first name "Professeur"); more
// words: the first is the last name, the others the first name; none: "Professeur" "EPS".
AccountProfile accountProfileOf(const SignedInUser &user);

// Updates the first profile row (names, e-mail, and the school, phone and city that are known),
// or inserts one with the subject "EPS". Throws SqlError.
void writeAccountProfile(data::Database &db, const AccountProfile &profile);
// The same row written once, from the sign-up: only when the database holds no profile yet, so
// that what the teacher typed shows offline too and never replaces a profile they edited.
// Returns whether it wrote. Throws SqlError.
bool writeAccountProfileIfMissing(data::Database &db, const AccountProfile &profile);

} // namespace zoz::account

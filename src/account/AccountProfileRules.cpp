#include "account/AccountProfileRules.h"

#include "data/sql/Database.h"

#include <QRegularExpression>

namespace zoz::account {

namespace {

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
    const data::Rows rows = db.query(QStringLiteral("SELECT id FROM professor_profile LIMIT 1"));
    if (!rows.isEmpty()) {
        data::Row values{{QStringLiteral("first_name"), profile.firstName},
                         {QStringLiteral("last_name"), profile.lastName},
                         {QStringLiteral("email"), profile.email}};
        if (profile.school)
            values.insert(QStringLiteral("establishment"), *profile.school);
        if (profile.phone)
            values.insert(QStringLiteral("phone"), *profile.phone);
        if (profile.city)
            values.insert(QStringLiteral("direction"), *profile.city);
        db.update(QStringLiteral("professor_profile"), values, QStringLiteral("id = ?"),
                  {rows.first().value(QStringLiteral("id"))});
        return;
    }
    db.insert(QStringLiteral("professor_profile"),
              {{QStringLiteral("first_name"), profile.firstName},
               {QStringLiteral("last_name"), profile.lastName},
               {QStringLiteral("subject"), QStringLiteral("EPS")},
               {QStringLiteral("establishment"), profile.school.value_or(QString())},
               {QStringLiteral("email"), profile.email},
               {QStringLiteral("phone"), profile.phone.value_or(QString())},
               {QStringLiteral("direction"), profile.city.value_or(QString())}});
}

} // namespace zoz::account

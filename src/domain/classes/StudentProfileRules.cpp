/*
 * Prepares the birth date and the gender of a student for display on the profile.
 */
#include "domain/classes/StudentProfileRules.h"

#include "domain/school/SchoolLevel.h"

#include <QDateTime>

namespace zoz::classes {

QString birthDateWithAge(const std::optional<QString> &birthDate, const QDate &today)
{
    if (!birthDate || birthDate->trimmed().isEmpty())
        return QStringLiteral("Non renseignée");
    const QString text = birthDate->trimmed();
    QDate date = QDate::fromString(text.left(10), Qt::ISODate);
    // A longer text must continue with "T" or a space, as a timestamp does; "2010-03-15x" is
    // returned untouched.
    if (!date.isValid() || (text.size() > 10 && text[10] != u'T' && text[10] != u' '))
        return *birthDate;
    int age = today.year() - date.year();
    // The birthday has not come yet this year: for 15/03/2010, 14/03/2025 gives 14 and 15/03/2025
    // gives 15.
    if (today.month() < date.month() || (today.month() == date.month() && today.day() < date.day()))
        --age;
    QString out = date.toString(QStringLiteral("dd/MM/yyyy"));
    // A birth date after today gives a negative age, which is left out.
    if (age >= 0)
        out += QStringLiteral(" (") + QString::number(age) + QStringLiteral(" ans)");
    return out;
}

bool isBoyOnProfile(const std::optional<QString> &gender)
{
    return data::normalizeGender(gender.value_or(QStringLiteral("M"))) == QStringLiteral("M");
}

} // namespace zoz::classes

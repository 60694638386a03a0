/*
 * Holds the rules of the student form and of the class list. On the form, readMeasure turns typed
 * text into a number, validateStudentInput judges the values, and measureText writes a stored
 * number back as text. For the list, matchesStudentFilters decides which records stay and
 * compareStudentsForList orders them.
 */
#include "domain/classes/StudentFormRules.h"

#include "domain/school/RowReaders.h"
#include "domain/school/StudentRecord.h"
#include "platform/text/DecimalFormat.h"

#include <cmath>

namespace zoz::classes {

std::optional<QString> validateStudentInput(const QString &name, const QString &gender,
                                            std::optional<double> heightCm, std::optional<double> weightKg)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Le nom de l'élève est requis.");
    if (gender != u"M" && gender != u"F")
        return QStringLiteral("Le genre doit être 'M' ou 'F'.");
    if (heightCm && (*heightCm < 50 || *heightCm > 250))
        return QStringLiteral("La taille doit être comprise entre 50 et 250 cm.");
    if (weightKg && (*weightKg < 20 || *weightKg > 200))
        return QStringLiteral("Le poids doit être compris entre 20 et 200 kg.");
    return std::nullopt;
}

std::optional<double> readMeasure(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return data::rows::tolerantOptionalDouble(QVariant(trimmed));
}

QString measureText(std::optional<double> value)
{
    if (!value)
        return {};
    // Up to two decimals as stored, never fewer than one.
    QString text = platform::formatFixed(*value, 2);
    // Drops final zeros while more than one decimal is left: "165.00" becomes "165.0" and stops,
    // and "1.75" stays whole. The loop relies on a "." in the text; without one, indexOf gives -1
    // and zeros of the whole part would go.
    while (text.endsWith(u'0') && text.indexOf(u'.') < text.size() - 2)
        text.chop(1);
    return text;
}

namespace {

// Missing, blank and unreadable numbers share 99999, so such students tie here and are then
// ordered by name.
qint64 listNumber(const data::StudentRecord &s)
{
    bool ok = false;
    const qint64 n = s.numero.value_or(QString()).trimmed().toLongLong(&ok);
    return ok ? n : 99999;
}

// The query must already be in lower case; an absent text never matches.
bool contains(const std::optional<QString> &text, const QString &query)
{
    return text && text->toLower().contains(query);
}

} // namespace

bool matchesStudentFilters(const data::StudentRecord &student, const QString &searchQuery,
                           const QString &genderFilter, bool exemptedOnly)
{
    if (exemptedOnly && !student.isExempted)
        return false;
    // An absent gender is compared as an empty text, so neither "M" nor "F" lets that student
    // through.
    if (!exemptedOnly && genderFilter != u"ALL" && student.gender.value_or(QString()) != genderFilter)
        return false;
    const QString query = searchQuery.trimmed().toLower();
    if (query.isEmpty())
        return true;
    return student.name.toLower().contains(query) || contains(student.numero, query) ||
           contains(student.massarCode, query);
}

int compareStudentsForList(const data::StudentRecord &a, const data::StudentRecord &b)
{
    const qint64 na = listNumber(a);
    const qint64 nb = listNumber(b);
    if (na != nb)
        return na < nb ? -1 : 1;
    // Compares character codes, not French alphabetical order, so upper-case letters come before
    // lower-case ones.
    return QString::compare(a.name, b.name);
}

} // namespace zoz::classes

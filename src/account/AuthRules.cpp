/*
 * Checks the text of account form fields: e-mail addresses and Moroccan phone numbers. The e-mail
 * check goes from syntax to spelling: a malformed address is refused first, then its domain is
 * looked up among known misspellings, and failing that its ending is repaired and looked up again.
 * It answers with a French message to show, or with nothing when the address passes. The phone
 * check strips separators and matches what is left against one pattern.
 */
#include "account/AuthRules.h"

#include <QRegularExpression>

namespace zoz::account {

const QList<std::pair<QString, QString>> &emailDomainTypos()
{
    static const QList<std::pair<QString, QString>> typos{
        {QStringLiteral("gmai.com"), QStringLiteral("gmail.com")},
        {QStringLiteral("gmal.com"), QStringLiteral("gmail.com")},
        {QStringLiteral("gmaill.com"), QStringLiteral("gmail.com")},
        {QStringLiteral("gamil.com"), QStringLiteral("gmail.com")},
        {QStringLiteral("gmial.com"), QStringLiteral("gmail.com")},
        {QStringLiteral("gnail.com"), QStringLiteral("gmail.com")},
        {QStringLiteral("gmaile.com"), QStringLiteral("gmail.com")},
        {QStringLiteral("gmail.co"), QStringLiteral("gmail.com")},
        {QStringLiteral("gmail.fr"), QStringLiteral("gmail.com")},
        {QStringLiteral("gmail.ma"), QStringLiteral("gmail.com")},
        {QStringLiteral("hotmal.com"), QStringLiteral("hotmail.com")},
        {QStringLiteral("hotmai.com"), QStringLiteral("hotmail.com")},
        {QStringLiteral("hotmial.com"), QStringLiteral("hotmail.com")},
        {QStringLiteral("yaho.com"), QStringLiteral("yahoo.com")},
        {QStringLiteral("yahooo.com"), QStringLiteral("yahoo.com")},
        {QStringLiteral("yhaoo.com"), QStringLiteral("yahoo.com")},
        {QStringLiteral("outlok.com"), QStringLiteral("outlook.com")},
        {QStringLiteral("outllok.com"), QStringLiteral("outlook.com")},
        {QStringLiteral("outlok.fr"), QStringLiteral("outlook.fr")},
        {QStringLiteral("taalim.com"), QStringLiteral("taalim.ma")},
        {QStringLiteral("talim.ma"), QStringLiteral("taalim.ma")},
        {QStringLiteral("taalime.ma"), QStringLiteral("taalim.ma")},
    };
    return typos;
}

namespace {

// Compares exactly, so the caller must pass the domain in lower case; the first matching entry
// wins.
std::optional<QString> typoFix(const QString &domain)
{
    for (const auto &[wrong, meant] : emailDomainTypos()) {
        if (wrong == domain)
            return meant;
    }
    return std::nullopt;
}

} // namespace

std::optional<QString> validateEmailField(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Veuillez saisir votre email");
    static const QRegularExpression pattern(
        QStringLiteral("^[a-zA-Z0-9._%+-]+@[a-zA-Z0-9.-]+\\.[a-zA-Z]{2,}$"));
    // Neither side of the pattern admits a second "@", so a matching address splits into exactly
    // two parts and parts[1] below is in range.
    const QStringList parts = trimmed.split(u'@');
    if (!pattern.match(trimmed).hasMatch() || parts.size() != 2)
        return QStringLiteral("Format d'email invalide");

    // Only the domain is lowered; the suggestion repeats the part before "@" as it was typed.
    const QString domain = parts[1].toLower();
    std::optional<QString> suggestion = typoFix(domain);
    if (!suggestion) {
        QString fixed;
        if (domain.endsWith(QStringLiteral(".con")) || domain.endsWith(QStringLiteral(".cmo")))
            fixed = domain.chopped(4) + QStringLiteral(".com");
        else if (domain.endsWith(QStringLiteral(".comm")))
            fixed = domain.chopped(5) + QStringLiteral(".com");
        // The repaired domain goes through the table once more, so two mistakes are mended
        // together: "gmial.con" becomes "gmial.com", then "gmail.com". One that is not in the
        // table is suggested as repaired: "ecole.con" gives "ecole.com".
        if (!fixed.isEmpty())
            suggestion = typoFix(fixed).value_or(fixed);
    }
    if (!suggestion)
        return std::nullopt;
    return QStringLiteral("Faute de frappe détectée : vouliez-vous écrire ") + parts[0] + u'@' + *suggestion +
           QStringLiteral(" ?");
}

bool isValidMoroccanPhone(const QString &text)
{
    QString digits;
    for (const QChar c : text) {
        if (!c.isSpace() && c != u'-' && c != u'.')
            digits.append(c);
    }
    static const QRegularExpression pattern(QStringLiteral("^(?:(?:\\+|00)212|0)[5-7]\\d{8}$"));
    return pattern.match(digits).hasMatch();
}

} // namespace zoz::account

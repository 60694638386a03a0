/*
 * Supplies the French texts of support: the choice lists, the help information, and the e-mail and
 * chat messages. A configuration row, or its absence, becomes a SupportInfo that has a help
 * message in either case, with contacts only where the row holds usable ones. The footer from
 * supportAccountFooter is the closing part that the e-mail body and the chat text append. These
 * messages are left unencoded, because the link builders encode them.
 */
#include "domain/guidance/SupportTexts.h"

#include "domain/guidance/SupportLinks.h"

#include <QUrl>

namespace zoz::guidance {

namespace {

const QString kHelpIntro =
    QStringLiteral("Notre équipe d'assistance pédagogique et technique est à votre écoute "
                   "pour vous accompagner dans l'utilisation de ZozidORE.");

// Absent, null and blank columns all become none, so value_or at the caller covers the three cases
// at once.
std::optional<QString> trimmedText(const QVariantMap &row, const QString &column)
{
    const auto it = row.constFind(column);
    if (it == row.constEnd() || !it->isValid() || it->isNull())
        return std::nullopt;
    const QString text = it->toString().trimmed();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// The first key that is present and not null wins, even with an empty text; otherKey is then not
// read, and orElse supplies the fallback in the footer.
QString firstText(const QVariantMap &metadata, const QString &key, const QString &otherKey)
{
    for (const QString &k : {key, otherKey}) {
        const auto it = metadata.constFind(k);
        if (it != metadata.constEnd() && it->isValid() && !it->isNull())
            return it->toString();
    }
    return {};
}

QString orElse(const QString &text, const QString &fallback)
{
    return text.isEmpty() ? fallback : text;
}

} // namespace

QStringList supportReasons()
{
    return {QStringLiteral("Signaler un bug"), QStringLiteral("Question pédagogique"),
            QStringLiteral("Autre")};
}

QStringList supportRequestCategories()
{
    return {QStringLiteral("Suggestion Pédagogique"), QStringLiteral("Question Barème Athlétisme"),
            QStringLiteral("Problème Technique"), QStringLiteral("Autre Demande")};
}

QStringList supportInfoColumns()
{
    // These names must stay the same as those supportInfoFromRow reads: a column that is not in
    // the row counts there as empty.
    return {QStringLiteral("help_message"), QStringLiteral("support_whatsapp"),
            QStringLiteral("support_email")};
}

SupportInfo supportInfoFromRow(const std::optional<QVariantMap> &row)
{
    SupportInfo info;
    // Only a missing row sets unavailable. A row whose three columns are empty gives the plain
    // intro and no contacts, with unavailable still false.
    if (!row) {
        info.helpMessage =
            kHelpIntro +
            QStringLiteral("\n\n(Informations de support actuellement indisponibles sur le serveur).");
        info.unavailable = true;
        return info;
    }
    info.helpMessage = trimmedText(*row, QStringLiteral("help_message")).value_or(kHelpIntro);
    info.whatsapp = trimmedText(*row, QStringLiteral("support_whatsapp"));
    // An address that is not a plain e-mail address never becomes a link.
    info.email = trimmedText(*row, QStringLiteral("support_email"));
    // Tested after trimming, since the address pattern accepts no blanks.
    if (info.email && !isPlainEmailAddress(*info.email))
        info.email.reset();
    return info;
}

SupportInfo supportInfoUnreachable()
{
    SupportInfo info;
    info.helpMessage =
        kHelpIntro + QStringLiteral("\n\nImpossible de contacter le serveur cloud pour récupérer "
                                    "les coordonnées en direct (vérifiez votre connexion Internet).");
    info.unavailable = true;
    return info;
}

QString encodeQueryParameters(const QList<std::pair<QString, QString>> &parameters)
{
    QStringList pairs;
    // Key and value are encoded before they are joined, so a separator inside a value stays part
    // of it: subject "A&B" gives "subject=A%26B".
    for (const auto &[key, value] : parameters)
        pairs.append(QString::fromLatin1(QUrl::toPercentEncoding(key)) + u'=' +
                     QString::fromLatin1(QUrl::toPercentEncoding(value)));
    return pairs.join(u'&');
}

QString supportAccountFooter(const std::optional<QString> &email, const QVariantMap &metadata)
{
    const QString name = firstText(metadata, QStringLiteral("full_name"), QStringLiteral("name"));
    const QString school =
        firstText(metadata, QStringLiteral("school_name"), QStringLiteral("establishment"));
    const QString phone = firstText(metadata, QStringLiteral("phone"), QStringLiteral("phone_number"));
    const QString none = QStringLiteral("Non renseigné");
    // The text opens with a blank line and dashes so that it can be appended directly to a
    // message. Without a user the name reads "Utilisateur" and the other three lines "Non
    // renseigné".
    return QStringLiteral("\n\n---\nCompte : ") + orElse(name, QStringLiteral("Utilisateur")) +
           QStringLiteral("\nEmail : ") + orElse(email.value_or(QString()), none) +
           QStringLiteral("\nÉtablissement : ") + orElse(school, none) +
           QStringLiteral("\nNuméro de téléphone : ") + orElse(phone, none);
}

QString supportEmailSubject(const QString &reason)
{
    return u'[' + reason + QStringLiteral("] Assistance ZozidORE - Enseignant EPS");
}

QString supportEmailBody(const QString &reason, const QString &footer)
{
    return QStringLiteral("Bonjour,\n\nJe vous contacte concernant l'application ZozidORE (") + reason +
           QStringLiteral(").") + footer;
}

QString supportWhatsappText(const QString &reason, const QString &footer)
{
    return u'[' + reason + QStringLiteral("] Bonjour, je vous contacte concernant l'application ZozidORE.") +
           footer;
}

} // namespace zoz::guidance

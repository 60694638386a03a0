/*
 * Works out, without touching a widget, what the drawer shows: the card, the entries, which one is
 * highlighted and the version line. The card starts from a state whose fields may all be missing,
 * so its texts pass through fallbacks until something displayable is left.
 */
#include "app/sidebar/SidebarRules.h"

#include "app/ports/AccountIdentity.h"

#include <QFileInfo>

namespace zoz::app {

namespace {

// Takes one letter from each name: "Martin" and "Zoé" give "MZ". A lone surname gives its first
// two letters, "MA", padded with E if it has only one; a lone first name has its initial doubled,
// "ZZ". Each at() sits behind an emptiness or size test.
QString initialsOf(const QString &last, const QString &first)
{
    if (last.isEmpty() && first.isEmpty())
        return QStringLiteral("EPS");
    if (last.isEmpty())
        return QString(first.at(0)).toUpper() + QString(first.at(0)).toUpper();
    const QChar second = !first.isEmpty() ? first.at(0) : (last.size() > 1 ? last.at(1) : QChar(u'E'));
    return (QString(last.at(0)) + second).toUpper();
}

} // namespace

ProfessorCard professorCard(const SidebarState &state, const std::function<bool(const QString &)> &fileExists)
{
    QString last, first, school, photo;
    if (state.profile) {
        last = state.profile->lastName.trimmed();
        first = state.profile->firstName.trimmed();
        school = state.profile->establishment.trimmed();
        photo = state.profile->photoPath.trimmed();
    }
    const QString accountName = state.accountName.value_or(QString()).trimmed();
    // The account name steps in only when both profile names are blank, so a profile with just a
    // surname is not mixed with it.
    if (last.isEmpty() && first.isEmpty() && !accountName.isEmpty()) {
        const SplitName split = splitAccountName(accountName);
        last = split.lastName;
        first = split.firstName;
    }
    if (school.isEmpty())
        school = state.accountSchool.value_or(QString()).trimmed();

    ProfessorCard card;
    card.title = (last.isEmpty() && first.isEmpty())
                     ? QStringLiteral("Professeur EPS")
                     : QString(QStringLiteral("Prof. ") + last + u' ' + first).trimmed();
    card.subtitle = school.isEmpty() ? QStringLiteral("Établissement non renseigné") : school;
    const auto exists = fileExists ? fileExists : [](const QString &p) { return QFileInfo(p).isFile(); };
    // A stored path whose file is gone falls back to initials, so exactly one of photoPath and
    // initials is filled.
    if (!photo.isEmpty() && exists(photo))
        card.photoPath = photo;
    else
        card.initials = initialsOf(last, first);
    return card;
}

QList<SidebarNavEntry> sidebarEntries(bool storeEnabled)
{
    QList<SidebarNavEntry> entries = {
        {QStringLiteral("/"), AppIcon::home, QStringLiteral("Accueil"), {}},
        {QStringLiteral("/classes"), AppIcon::group, QStringLiteral("Mes classes"), {}},
        {QStringLiteral("/cycles"), AppIcon::calendar, QStringLiteral("Cycles"), {}},
        {QStringLiteral("/penalties"), AppIcon::gavel, QStringLiteral("Configurer note d'assiduité"), {}},
        {QStringLiteral("/ass"), AppIcon::trophy, QStringLiteral("ASS"), {}},
    };
    if (storeEnabled)
        entries.append({QStringLiteral("/store"), AppIcon::store, QStringLiteral("ZozidORE Store"),
                        QStringLiteral("STORE")});
    entries.append({QStringLiteral("/guide"), AppIcon::help, QStringLiteral("Visite guidée"), {}});
    entries.append({QStringLiteral("/settings"), AppIcon::gear, QStringLiteral("Paramètres"), {}});
    entries.append({QStringLiteral("/contact"), AppIcon::envelope, QStringLiteral("Contactez-nous"), {}});
    return entries;
}

bool isEntrySelected(const QString &entryRoute, const QString &currentRoute)
{
    // Home is compared whole: as a prefix, "/" would also match "/classes" and stay selected
    // there.
    if (entryRoute == u"/")
        return currentRoute == u"/";
    if (entryRoute == u"/guide" || entryRoute == u"/contact")
        return false;
    // The prefix match keeps "/classes" selected on a route below it, such as "/classes/7".
    return currentRoute.startsWith(entryRoute);
}

QString sidebarVersionLine(const QString &version)
{
    return QStringLiteral("ZozidORE - v") +
           (version.trimmed().isEmpty() ? QStringLiteral("1.0.1") : version.trimmed());
}

} // namespace zoz::app

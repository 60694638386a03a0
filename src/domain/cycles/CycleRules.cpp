/*
 * Gathers the rules for naming, classifying, ordering and creating cycles, with the French texts
 * shown for them. The creation checks return the first broken rule, or nothing when the input
 * passes. Sport names are compared through normalizedSport, while the kind of a sport is read from
 * its type or from words in its name. Nothing here stores a cycle; the existing ones are passed in
 * by the caller.
 */
#include "domain/cycles/CycleRules.h"

#include "domain/athletics/AthleticsEventRules.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>

#include <algorithm>
#include <initializer_list>

namespace zoz::cycles {

namespace {

// The words are UTF-8 and in lower case, so the caller must lower the text first. A word also
// matches inside a longer one: "athl" finds "athlétisme".
bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (text.contains(QString::fromUtf8(word)))
            return true;
    }
    return false;
}

QString normalizedSport(const QString &name)
{
    return name.trimmed().toLower();
}

// Letter case and outer blanks do not make a new sport: " football " is already used when
// "Football" exists.
bool sportUsed(const QString &name, const QList<data::Cycle> &cycles)
{
    const QString key = normalizedSport(name);
    return std::any_of(cycles.cbegin(), cycles.cend(),
                       [&](const data::Cycle &c) { return normalizedSport(c.sportName) == key; });
}

} // namespace

QString formatCycleLabel(const data::Cycle &cycle)
{
    return QStringLiteral("Cycle ") + QString::number(cycle.cycleNumber) + QStringLiteral(" - ") +
           cycle.sportName + QStringLiteral(" (S") + QString::number(cycle.semester) + u')';
}

// Reads the first ten characters as an ISO date, so the day is taken as written and a time after
// it is ignored. If that fails, the whole text is tried as a timestamp, and an unreadable text
// comes back unchanged. "2024-03-15" gives a label like "ven. 15 mars", in French whatever the
// system language.
QString formatSessionDateLabel(const QString &date)
{
    QDate d = QDate::fromString(date.left(10), Qt::ISODate);
    if (!d.isValid())
        d = QDateTime::fromString(date, Qt::ISODateWithMs).date();
    if (!d.isValid())
        return date;
    return QLocale(QLocale::French).toString(d, QStringLiteral("ddd d MMM"));
}

bool isIndividualCycle(const QString &sportName, const QString &sportType)
{
    if (sportType == QLatin1String("athletics"))
        return true;
    return containsAny(sportName.toLower(), {"course", "saut", "lancer", "vitesse", "relais", "durée",
                                             "1000m", "hauteur", "longueur", "triple", "poids", "javelot",
                                             "disque", "marteau", "athl", "gymnastique"});
}

// Narrower than isIndividualCycle, which also accepts gymnastics by name.
bool isAthleticsCycle(const QString &sportName, const QString &sportType)
{
    if (sportType == QLatin1String("athletics"))
        return true;
    const QString name = sportName.toLower();
    // Must come before the word search: "Gymnastique : saut de cheval" contains "saut" and would
    // otherwise pass as athletics. The type test above takes precedence over this exclusion.
    if (containsAny(name, {"gymnastique", "acrosport", "danse"}))
        return false;
    return containsAny(name,
                       {"course", "saut", "lancer", "vitesse", "relais", "durée", "duree", "1000m", "600m",
                        "hauteur", "longueur", "triple", "poids", "javelot", "disque", "marteau", "athl"});
}

bool isOfficialScaleEvent(const QString &sportName)
{
    return athletics::hasOfficialAthleticsScale(sportName);
}

// Semester comes first, then number: S2 cycle 1, S1 cycle 3, S1 cycle 2 become S1 cycle 2, S1
// cycle 3, S2 cycle 1. Cycles equal in both keep their order.
void sortCyclesBySemester(QList<data::Cycle> &cycles)
{
    std::stable_sort(cycles.begin(), cycles.end(), [](const data::Cycle &a, const data::Cycle &b) {
        if (a.semester != b.semester)
            return a.semester < b.semester;
        return a.cycleNumber < b.cycleNumber;
    });
}

// Checks the values on their own, without looking at existing cycles; duplicates are found by the
// newCycle functions below.
std::optional<QString> cycleCreationError(int cycleNumber, int semester, const QString &sportName)
{
    if (cycleNumber < 1 || cycleNumber > 6)
        return QStringLiteral("Le numéro de cycle doit être compris entre 1 et 6.");
    if (semester != 1 && semester != 2)
        return QStringLiteral("Le semestre doit être 1 ou 2.");
    if (sportName.trimmed().isEmpty())
        return QStringLiteral("Le nom du sport est obligatoire.");
    return std::nullopt;
}

// Built once, on the first call, and shared by reference afterwards. The "athletics" text must
// keep the spelling that isIndividualCycle and isAthleticsCycle compare with.
const QList<SportFamily> &sportFamilies()
{
    static const QList<SportFamily> families{
        {QStringLiteral("Sport Collectif (Tactique & Jeu)"),
         QStringLiteral("collective"),
         {QStringLiteral("Football"), QStringLiteral("Basketball"), QStringLiteral("Handball"),
          QStringLiteral("Volleyball"), QStringLiteral("Rugby"), QStringLiteral("Ultimate Frisbee")}},
        {QStringLiteral("Athlétisme / Sport Individuel"),
         QStringLiteral("athletics"),
         {QStringLiteral("Course de vitesse"), QStringLiteral("Course en durée"),
          QStringLiteral("Saut en longueur"), QStringLiteral("Saut en hauteur"),
          QStringLiteral("Triple saut"), QStringLiteral("Lancer de poids"), QStringLiteral("Gymnastique"),
          QStringLiteral("Course de relais"), QStringLiteral("Course de haies")}},
    };
    return families;
}

// With 1, 2 and 4 used, this gives 3. When all six are used it falls back to 1, which
// newCycleNumberError reports as taken if that cycle is in its list.
int firstFreeCycleNumber(const QSet<int> &used)
{
    for (int n = 1; n <= 6; ++n) {
        if (!used.contains(n))
            return n;
    }
    return 1;
}

// Tests only presence and duplicates; the range of 1 to 6 is left to cycleCreationError.
std::optional<QString> newCycleNumberError(std::optional<int> number, const QList<data::Cycle> &cycles)
{
    if (!number)
        return QStringLiteral("Requis");
    for (const data::Cycle &c : cycles) {
        if (c.cycleNumber == *number)
            return QStringLiteral("Le Cycle ") + QString::number(*number) + QStringLiteral(" est déjà créé.");
    }
    return std::nullopt;
}

std::optional<QString> newCycleSportError(const QString &sport, const QList<data::Cycle> &cycles)
{
    if (sport.isEmpty())
        return QStringLiteral("Veuillez sélectionner un sport");
    // The kAddNewSport choice is not a sport name, so it skips the duplicate test; the name typed
    // for it has its own check in newCycleCustomNameError.
    if (sport != QLatin1String(kAddNewSport) && sportUsed(sport, cycles))
        return QStringLiteral("Le sport \"") + sport + QStringLiteral("\" a déjà été créé cette année.");
    return std::nullopt;
}

std::optional<QString> newCycleCustomNameError(const QString &name, const QList<data::Cycle> &cycles)
{
    if (name.trimmed().isEmpty())
        return QStringLiteral("Veuillez saisir le nom du sport");
    if (sportUsed(name, cycles))
        return QStringLiteral("Ce sport est déjà assigné à un cycle de cette année.");
    return std::nullopt;
}

// A missing key counts as 0, so a map without "total" gives no line. With total 25, P 22, A 2 and
// R 1, the text is "Appel enregistré · 22 Présents, 2 Absents, 1 Retard"; without late students
// the last part is dropped. Other codes are not mentioned, so the figures shown need not add up to
// the total.
std::optional<QString> sessionResultLine(const QMap<QString, int> &counts)
{
    if (counts.value(QStringLiteral("total")) <= 0)
        return std::nullopt;
    // One student is singular ("1 Présent"); 0 and more than one take the plural, as in French.
    const auto counted = [](int n, const QString &one, const QString &many) -> QString {
        return QString::number(n) + u' ' + (n == 1 ? one : many);
    };
    QString line =
        QStringLiteral("Appel enregistré · ") +
        counted(counts.value(QStringLiteral("P")), QStringLiteral("Présent"), QStringLiteral("Présents")) +
        QStringLiteral(", ") +
        counted(counts.value(QStringLiteral("A")), QStringLiteral("Absent"), QStringLiteral("Absents"));
    // A late student came: he is counted apart, never among the absent.
    if (const int late = counts.value(QStringLiteral("R")); late > 0)
        line += QStringLiteral(", ") + counted(late, QStringLiteral("Retard"), QStringLiteral("Retards"));
    return line;
}

} // namespace zoz::cycles

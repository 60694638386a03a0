/*
 * Brings typed or imported school levels and genders to the few spellings the program stores. Both
 * normalizers trim, change case and look the result up in a fixed list, returning none when it is
 * not there. The other functions build on them and settle what none means.
 */
#include "domain/school/SchoolLevel.h"

namespace zoz::data {

const QStringList &schoolLevels()
{
    static const QStringList levels{QStringLiteral("1AC"), QStringLiteral("2AC"),  QStringLiteral("3AC"),
                                    QStringLiteral("TC"),  QStringLiteral("1BAC"), QStringLiteral("2BAC")};
    return levels;
}

std::optional<QString> normalizeLevel(const QString &level)
{
    // Upper case matches the spelling of the list, so a new level must be added there in capitals.
    const QString key = level.trimmed().toUpper();
    if (schoolLevels().contains(key))
        return key;
    return std::nullopt;
}

QString levelOrTc(const QString &level)
{
    return normalizeLevel(level).value_or(QStringLiteral("TC"));
}

std::optional<QString> normalizeGender(const QString &gender)
{
    // The key is lower-cased before the search, so entries in both lists must be lower case to be
    // found.
    static const QStringList girls{QStringLiteral("f"),       QStringLiteral("fille"),
                                   QStringLiteral("féminin"), QStringLiteral("feminin"),
                                   QStringLiteral("female"),  QStringLiteral("femme"),
                                   QStringLiteral("انثى"),    QStringLiteral("أنثى"),
                                   QStringLiteral("بنت"),     QStringLiteral("bint")};
    // Here "g" stands with the French words for a boy, so "G" gives "M".
    static const QStringList boys{
        QStringLiteral("m"),      QStringLiteral("g"),        QStringLiteral("garçon"),
        QStringLiteral("garcon"), QStringLiteral("masculin"), QStringLiteral("male"),
        QStringLiteral("homme"),  QStringLiteral("ذكر"),      QStringLiteral("ولد")};
    const QString key = gender.trimmed().toLower();
    if (girls.contains(key))
        return QStringLiteral("F");
    if (boys.contains(key))
        return QStringLiteral("M");
    return std::nullopt;
}

bool isGirl(const QString &gender)
{
    // An unrecognized gender is none, which never equals "F", so it counts as not a girl.
    return normalizeGender(gender) == QStringLiteral("F");
}

} // namespace zoz::data

/*
 * Turns birth dates held as text into dates, ages and age categories. parseBirthDate is the
 * tolerant path behind the screen's age, category and formatted date; strictReadingAge is the
 * narrower path behind the ranking and export ages. Both end in readIsoDate when no other reading
 * applies, and dates are built through carriedDate, which carries overflow instead of refusing it.
 * Ages are computed by ageOn against the platform clock's today, so results change from day to day
 * for the same text.
 */
#include "domain/association/AgeRules.h"

#include "platform/Clock.h"

#include <QRegularExpression>
#include <QStringList>

namespace zoz::association {

namespace {

// Calendar date with overflowing months and days carried into the following ones.
std::optional<QDate> carriedDate(int year, int month, int day)
{
    // Starting from 1 January lets addMonths and addDays do the carrying. For 2009, month 14, day
    // 31: 13 months on gives 1 February 2010, and 30 days more gives 3 March 2010. Year 0 does not
    // exist for QDate and yields none.
    const QDate first(year, 1, 1);
    if (!first.isValid())
        return std::nullopt;
    const QDate d = first.addMonths(month - 1).addDays(day - 1);
    if (!d.isValid())
        return std::nullopt;
    return d;
}

std::optional<int> wholeNumber(const QString &piece)
{
    // The pattern comes before toInt so that blanks or other characters around the digits are
    // refused. A number too large for int still matches it, which is why ok is checked too.
    static const QRegularExpression digits(QStringLiteral("^[+-]?[0-9]+$"));
    if (!digits.match(piece).hasMatch())
        return std::nullopt;
    bool ok = false;
    const int n = piece.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return n;
}

QStringList dateParts(const QString &t)
{
    static const QRegularExpression separators(QStringLiteral("[/.\\-]"));
    return t.split(separators);
}

QString padded(const QString &piece)
{
    // Pads "4" to "04", because the ISO pattern wants two digits; a longer piece is left as it is,
    // not cut.
    return piece.rightJustified(2, u'0');
}

std::optional<int> ageFromToday(const std::optional<QDate> &birth)
{
    if (!birth)
        return std::nullopt;
    return ageOn(*birth, platform::Clock::today());
}

// The ranking's and the exports' readings, which differ only on a year-first text.
std::optional<int> strictReadingAge(const std::optional<QString> &text, bool padYearFirst)
{
    if (!text)
        return std::nullopt;
    const QString t = text->trimmed();
    if (t.isEmpty())
        return std::nullopt;
    std::optional<QDate> date;
    const QStringList parts = dateParts(t);
    if (parts.size() == 3) {
        // The four-character piece tells the order. "17/4/2009" is rebuilt as "2009-04-17" for
        // both callers. "2009/4/7" becomes "2009-04-07" for the ranking, but the exports hand it
        // over unchanged and the ISO pattern refuses the slashes, so they get no age.
        if (parts[0].size() == 4) {
            date = padYearFirst ? readIsoDate(parts[0] + u'-' + padded(parts[1]) + u'-' + padded(parts[2]))
                                : readIsoDate(t);
        } else if (parts[2].size() == 4) {
            date = readIsoDate(parts[2] + u'-' + padded(parts[1]) + u'-' + padded(parts[0]));
        }
    }
    // Catches text that does not split in three, such as "20090417", and rebuilt text that was
    // refused.
    if (!date)
        date = readIsoDate(t);
    return ageFromToday(date);
}

} // namespace

std::optional<QDate> readIsoDate(const QString &text)
{
    // The first three groups give the date; the time and offset groups merely let such text match
    // and are then ignored, so no time zone shift is applied. The year may take up to six digits,
    // but "20090417" still reads as 2009, 04, 17, since the pattern backs off until month and day
    // have their digits.
    static const QRegularExpression iso(
        QStringLiteral("^([+-]?[0-9]{4,6})-?([0-9][0-9])-?([0-9][0-9])"
                       "(?:[T ]([0-9][0-9])(?::?([0-9][0-9])(?::?([0-9][0-9])(?:[.,][0-9]+)?)?)?"
                       "( ?[zZ]| ?[-+][0-9][0-9](?::?[0-9][0-9])?)?)?$"));
    const QRegularExpressionMatch m = iso.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    return carriedDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
}

std::optional<QDate> parseBirthDate(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString t = text->trimmed();
    if (t.isEmpty() || t == u"N/A" || t == u"null")
        return std::nullopt;
    // Arabic-Indic digits become ASCII before any reading, since wholeNumber and readIsoDate
    // accept nothing else: U+0662 turns into "2".
    for (QChar &c : t) {
        if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
            c = QChar(u'0' + (c.unicode() - 0x0660));
    }
    // Keeps what stands before the first "T" or blank. When that is empty, as in text starting
    // with "T", the whole text goes on to the readings below.
    if (t.contains(u'T') || t.contains(u' ')) {
        static const QRegularExpression timeSplit(QStringLiteral("[T\\s]"));
        const QString first = t.split(timeSplit).first().trimmed();
        if (!first.isEmpty())
            t = first;
    }
    const QStringList parts = dateParts(t);
    if (parts.size() == 3) {
        int y = 0, mo = 0, d = 0;
        bool ordered = false;
        // A four-character first piece means year first, a four-character last piece means day
        // first. "17/04/09" has neither, so it falls through to readIsoDate, which refuses it.
        if (parts[0].size() == 4) {
            const auto a = wholeNumber(parts[0]), b = wholeNumber(parts[1]), c = wholeNumber(parts[2]);
            if (a && b && c) {
                y = *a, mo = *b, d = *c;
                ordered = true;
            }
        } else if (parts[2].size() == 4) {
            const auto a = wholeNumber(parts[0]), b = wholeNumber(parts[1]), c = wholeNumber(parts[2]);
            if (a && b && c) {
                d = *a, mo = *b, y = *c;
                ordered = true;
            }
        }
        if (ordered) {
            if (const auto date = carriedDate(y, mo, d))
                return date;
        }
    }
    return readIsoDate(t);
}

int ageOn(const QDate &birth, const QDate &on)
{
    int age = on.year() - birth.year();
    // One year less until the birthday is reached: born 17/04/2009, the age is 11 on 16/04/2021
    // and 12 the day after. Someone born on 29 February gains the year on 1 March in a common
    // year.
    if (on.month() < birth.month() || (on.month() == birth.month() && on.day() < birth.day()))
        --age;
    return age;
}

std::optional<int> ageFromBirthDate(const std::optional<QString> &text)
{
    const std::optional<int> age = ageFromToday(parseBirthDate(text));
    if (!age || *age < 0)
        return std::nullopt;
    return age;
}

QString assAgeCategory(const std::optional<QString> &text)
{
    // ageFromBirthDate has already turned negative ages into none, so a future date shows the dash
    // here and not "U12".
    return categoryForAge(ageFromBirthDate(text), QStringLiteral("—"));
}

QString categoryForAge(std::optional<int> age, const QString &unknown)
{
    if (!age)
        return unknown;
    if (*age <= 12)
        return QStringLiteral("U12");
    if (*age <= 15)
        return QStringLiteral("U15");
    if (*age <= 18)
        return QStringLiteral("U18");
    return QStringLiteral("+18");
}

QString formatBirthDateWithAge(const std::optional<QString> &text)
{
    const std::optional<QDate> date = parseBirthDate(text);
    if (!date)
        return QStringLiteral("N/A");
    // Shows the date after carrying, so "31/02/2009" is printed as 03/03/2009.
    QString out = QStringLiteral("%1/%2/%3")
                      .arg(date->day(), 2, 10, QLatin1Char('0'))
                      .arg(date->month(), 2, 10, QLatin1Char('0'))
                      .arg(date->year());
    const int age = ageOn(*date, platform::Clock::today());
    if (age >= 0)
        out += QStringLiteral(" (") + QString::number(age) + QStringLiteral(" ans)");
    return out;
}

std::optional<int> rankingAgeFromBirthDate(const std::optional<QString> &text)
{
    return strictReadingAge(text, true);
}

std::optional<int> exportAgeFromBirthDate(const std::optional<QString> &text)
{
    return strictReadingAge(text, false);
}

} // namespace zoz::association

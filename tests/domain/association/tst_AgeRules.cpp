/*
 * Compares the ways a birth date is read: the general parser with the age, category and display
 * text built on it, the age used by the ranking, and the age used by the exports. One table passes
 * each text through the whole set, because they accept different formats and treat future dates
 * differently. The clock is fixed at 17 April 2021 around each row, so ages turn on whether a
 * birthday falls before, on or after that day. Any change to one reading should be checked against
 * the columns of the others.
 */
#include "domain/association/AgeRules.h"
#include "platform/Clock.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::association;

namespace {

// Stands for "no age" in the integer columns. It cannot be -1, which is a real result for a birth
// date in the future.
constexpr int kNone = -999;

int orNone(const std::optional<int> &v)
{
    return v ? *v : kNone;
}

} // namespace

class TestAgeRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QTest calls init before each row and cleanup after it, even when the row fails. The _data
    // functions run before init, so they must use literal dates and not read the clock.
    void init() { platform::Clock::setFixed(QDateTime(QDate(2021, 4, 17), QTime(10, 0))); }
    void cleanup() { platform::Clock::setFixed({}); }

    // Today is 17 April 2021 in every row.
    void threeReadings_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("parsed");
        QTest::addColumn<int>("age");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("ranking");
        QTest::addColumn<int>("exported");

        const QDate april17(2009, 4, 17);
        const QString shown12 = QStringLiteral("17/04/2009 (12 ans)");
        QTest::newRow("day first /") << "17/04/2009" << april17 << 12 << "U12" << shown12 << 12 << 12;
        QTest::newRow("day first -") << "17-04-2009" << april17 << 12 << "U12" << shown12 << 12 << 12;
        QTest::newRow("day first .") << "17.04.2009" << april17 << 12 << "U12" << shown12 << 12 << 12;
        QTest::newRow("iso") << "2009-04-17" << april17 << 12 << "U12" << shown12 << 12 << 12;
        // Year first with slashes is where the readings part: the parser and the ranking accept
        // it, while the export age finds none.
        QTest::newRow("year first /: not iso for the exports")
            << "2009/04/17" << april17 << 12 << "U12" << shown12 << 12 << kNone;
        QTest::newRow("iso with a time")
            << "2009-04-17 08:30" << april17 << 12 << "U12" << shown12 << 12 << 12;
        QTest::newRow("iso T time") << "2009-04-17T08:30:00Z" << april17 << 12 << "U12" << shown12 << 12
                                    << 12;
        // The missing zeros are tolerated by the ranking but not by the export age. Written day
        // first, as in the next row, the same date is accepted by both.
        QTest::newRow("one-digit month: padded for the ranking only")
            << "2009-4-7" << QDate(2009, 4, 7) << 12 << "U12"
            << "07/04/2009 (12 ans)" << 12 << kNone;
        QTest::newRow("day-first one-digit day padded") << "7/4/2009" << QDate(2009, 4, 7) << 12 << "U12"
                                                        << "07/04/2009 (12 ans)" << 12 << 12;
        // The parser understands Arabic-Indic digits, so age and category are known here, while
        // the ranking and the exports get no age.
        QTest::newRow("arabic-indic digits")
            << QStringLiteral("١٧/٠٤/٢٠٠٩") << april17 << 12 << "U12" << shown12 << kNone << kNone;
        // From here on the text is no date at all: the parser gives nothing, the category becomes
        // a dash and the display "N/A". A two-digit year is refused, not completed to a century.
        QTest::newRow("two-digit year") << "17/04/09" << QDate() << kNone << "—"
                                        << "N/A" << kNone << kNone;
        QTest::newRow("N/A") << "N/A" << QDate() << kNone << "—"
                             << "N/A" << kNone << kNone;
        QTest::newRow("null") << "null" << QDate() << kNone << "—"
                              << "N/A" << kNone << kNone;
        QTest::newRow("blank") << "   " << QDate() << kNone << "—"
                               << "N/A" << kNone << kNone;
        QTest::newRow("words") << "demain" << QDate() << kNone << "—"
                               << "N/A" << kNone << kNone;
        // The twelfth birthday is tomorrow, so the age is 2021 - 2009 - 1 = 11.
        QTest::newRow("day after the birthday twelve years ago")
            << "18/04/2009" << QDate(2009, 4, 18) << 11 << "U12"
            << "18/04/2009 (11 ans)" << 11 << 11;
        // A birth date of tomorrow is parsed and shown without an age, and has no category. The
        // ranking and the exports do not reject it and return -1.
        QTest::newRow("future: date alone, negative elsewhere")
            << "18/04/2021" << QDate(2021, 4, 18) << kNone << "—"
            << "18/04/2021" << -1 << -1;
        QTest::newRow("born today") << "17/04/2021" << QDate(2021, 4, 17) << 0 << "U12"
                                    << "17/04/2021 (0 ans)" << 0 << 0;
        // Month 13 of 2008 becomes January 2009 with the day kept, giving 31/01/2009 and 12 full
        // years.
        QTest::newRow("month 13 carried into january") << "31/13/2008" << QDate(2009, 1, 31) << 12 << "U12"
                                                       << "31/01/2009 (12 ans)" << 12 << 12;
    }
    void threeReadings()
    {
        QFETCH(QString, text);
        QFETCH(QDate, parsed);
        QFETCH(int, age);
        QFETCH(QString, category);
        QFETCH(QString, shown);
        QFETCH(int, ranking);
        QFETCH(int, exported);

        const std::optional<QDate> date = parseBirthDate(text);
        // A null QDate stands for "not parsed", so one column covers both outcomes.
        QCOMPARE(date.value_or(QDate()), parsed);
        QCOMPARE(orNone(ageFromBirthDate(text)), age);
        QCOMPARE(assAgeCategory(text), category);
        QCOMPARE(formatBirthDateWithAge(text), shown);
        QCOMPARE(orNone(rankingAgeFromBirthDate(text)), ranking);
        QCOMPARE(orNone(exportAgeFromBirthDate(text)), exported);
    }

    void missingText()
    {
        // A missing text has to behave like an unreadable one: no date, a dash, "N/A" and no age.
        QVERIFY(!parseBirthDate(std::nullopt));
        QCOMPARE(assAgeCategory(std::nullopt), QStringLiteral("—"));
        QCOMPARE(formatBirthDateWithAge(std::nullopt), QStringLiteral("N/A"));
        QVERIFY(!rankingAgeFromBirthDate(std::nullopt));
        QVERIFY(!exportAgeFromBirthDate(std::nullopt));
    }

    void categoryBounds_data()
    {
        QTest::addColumn<QString>("birth");
        QTest::addColumn<QString>("category");
        // Both ends of the bands are tried with birthdays falling today: 12 is still U12, 13 and
        // 15 are U15, 16 and 18 are U18, and 19 is the first age in +18.
        QTest::newRow("12") << "17/04/2009"
                            << "U12";
        QTest::newRow("13") << "17/04/2008"
                            << "U15";
        QTest::newRow("15") << "17/04/2006"
                            << "U15";
        QTest::newRow("16") << "17/04/2005"
                            << "U18";
        QTest::newRow("18") << "17/04/2003"
                            << "U18";
        QTest::newRow("19") << "17/04/2002"
                            << "+18";
        // Born in 2002 like the row above but one day later in the year, so still 18 and still U18
        // until tomorrow.
        QTest::newRow("18, birthday tomorrow") << "18/04/2002"
                                               << "U18";
    }
    void categoryBounds()
    {
        QFETCH(QString, birth);
        QFETCH(QString, category);
        QCOMPARE(assAgeCategory(birth), category);
    }
};

ZOZ_TEST_CLASS(TestAgeRules)
#include "tst_AgeRules.moc"

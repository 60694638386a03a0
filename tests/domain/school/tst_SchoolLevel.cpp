/*
 * Checks how typed school levels and genders are brought to one fixed spelling. The normalising
 * functions return an optional, unwrapped here to an empty text, while levelOrTc and isGirl build
 * a firm answer on the same inputs. Each row therefore tests both the strict and the forgiving
 * reading.
 */
#include "domain/school/SchoolLevel.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::data;

class TestSchoolLevel : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void levels_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("level"); // empty: none
        QTest::newRow("exact") << QStringLiteral("2AC") << QStringLiteral("2AC");
        QTest::newRow("lower case, blanks") << QStringLiteral(" 1bac ") << QStringLiteral("1BAC");
        QTest::newRow("tc") << QStringLiteral("tc") << QStringLiteral("TC");
        // The whole text must be a known level once trimmed and upper-cased. A class name that
        // merely starts with one gives none.
        QTest::newRow("suffix") << QStringLiteral("1BAC-SE") << QString();
        QTest::newRow("2BACSH") << QStringLiteral("2BACSH") << QString();
        QTest::newRow("empty") << QString() << QString();
    }
    void levels()
    {
        QFETCH(QString, input);
        QFETCH(QString, level);
        QCOMPARE(normalizeLevel(input).value_or(QString()), level);
        // An unknown level does not stay empty here: it becomes "TC", so "1BAC-SE" ends up as "TC"
        // and not as "1BAC".
        QCOMPARE(levelOrTc(input), level.isEmpty() ? QStringLiteral("TC") : level);
    }

    void genders_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("gender");
        QTest::newRow("F") << QStringLiteral("F") << QStringLiteral("F");
        QTest::newRow("FILLE") << QStringLiteral("FILLE") << QStringLiteral("F");
        QTest::newRow(" f ") << QStringLiteral(" f ") << QStringLiteral("F");
        QTest::newRow("arabic girl") << QStringLiteral("أنثى") << QStringLiteral("F");
        // Words in several languages lead to the same letter, whatever their case or outer blanks.
        QTest::newRow("Bint") << QStringLiteral(" Bint ") << QStringLiteral("F");
        QTest::newRow("Garçon") << QStringLiteral("Garçon") << QStringLiteral("M");
        QTest::newRow("m") << QStringLiteral("m") << QStringLiteral("M");
        QTest::newRow("G for garçon") << QStringLiteral(" G ") << QStringLiteral("M");
        QTest::newRow("arabic boy") << QStringLiteral("ذكر") << QStringLiteral("M");
        QTest::newRow("none") << QString() << QString();
        QTest::newRow("unknown") << QStringLiteral("x") << QString();
    }
    void genders()
    {
        QFETCH(QString, input);
        QFETCH(QString, gender);
        QCOMPARE(normalizeGender(input).value_or(QString()), gender);
        // An unknown or empty gender is not a girl, so a caller of isGirl cannot tell it from a
        // boy; normalizeGender keeps them apart.
        QCOMPARE(isGirl(input), gender == u"F");
    }
};

ZOZ_TEST_CLASS(TestSchoolLevel)
#include "tst_SchoolLevel.moc"

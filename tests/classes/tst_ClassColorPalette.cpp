/*
 * Checks how a class gets its colours: ClassColorPalette::forClass() takes a readable hex first,
 * then the id, then the name, while parseHexColor() reads colour text and ClassNameCache supplies
 * remembered colours when no hex is passed. Most cases are rows of literals compared with the hex
 * or shade that comes back. The cache is reached through static functions, so an entry made by one
 * test can still be there for a later one. Qt Test runs the slots in the order they are declared,
 * which puts the test that fills the cache last.
 */
#include "classes/ClassColorPalette.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::classes;

class TestClassColorPalette : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void chooses_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("hex"); // null: none
        QTest::addColumn<qint64>("id");    // 0: none given
        QTest::addColumn<QString>("expectedHex");
        // True when the shades are worked out from the colour itself, false for a preset;
        // chooses() tells the two apart by a white onColor.
        QTest::addColumn<bool>("derived");
        QTest::newRow("preset lower case") << QStringLiteral("x") << QVariant(QStringLiteral("#aed6f1"))
                                           << qint64(0) << QStringLiteral("#AED6F1") << false;
        QTest::newRow("preset with blanks") << QStringLiteral("x") << QVariant(QStringLiteral("  #A9DFBF "))
                                            << qint64(0) << QStringLiteral("#A9DFBF") << false;
        // The preset lookup needs the #: without it the same six digits count as a colour of their
        // own, and the text is kept with no # added.
        QTest::newRow("preset without #") << QStringLiteral("x") << QVariant(QStringLiteral("AED6F1"))
                                          << qint64(0) << QStringLiteral("AED6F1") << true;
        // A readable hex wins over the id, so id 7 has no say here.
        QTest::newRow("other colour kept") << QStringLiteral("x") << QVariant(QStringLiteral("#2563EB"))
                                           << qint64(7) << QStringLiteral("#2563EB") << true;
        QTest::newRow("id 13") << QStringLiteral("x") << QVariant() << qint64(13) << QStringLiteral("#F9E79F")
                               << false;
        QTest::newRow("id 10") << QStringLiteral("x") << QVariant() << qint64(10) << QStringLiteral("#D5DBDB")
                               << false;
        QTest::newRow("name abc") << QStringLiteral("abc") << QVariant() << qint64(0)
                                  << QStringLiteral("#D7BDE2") << false;
        QTest::newRow("name A") << QStringLiteral("A") << QVariant() << qint64(0) << QStringLiteral("#FAD7A0")
                                << false;
        QTest::newRow("name Classe") << QStringLiteral("  Classe ") << QVariant() << qint64(0)
                                     << QStringLiteral("#FDEBD0") << false;
        // #ABC is not read as short for #AABBCC; the choice falls through to the name, hence the
        // same #D7BDE2 as in the row "name abc".
        QTest::newRow("three digits") << QStringLiteral("abc") << QVariant(QStringLiteral("#ABC"))
                                      << qint64(0) << QStringLiteral("#D7BDE2") << false;
        // An unreadable hex falls back to the id before the name: the result is that of id 13
        // alone.
        QTest::newRow("not hex") << QStringLiteral("x") << QVariant(QStringLiteral("#GGGGGG")) << qint64(13)
                                 << QStringLiteral("#F9E79F") << false;
        // The empty expected hex skips that comparison; the row asks only that a very long name
        // still ends in a preset.
        QTest::newRow("long name wraps")
            << QString(200, u'z') << QVariant() << qint64(0) << QString() << false;
    }
    void chooses()
    {
        QFETCH(QString, name);
        QFETCH(QVariant, hex);
        QFETCH(qint64, id);
        QFETCH(QString, expectedHex);
        QFETCH(bool, derived);
        // A null QVariant becomes an absent hex, which forClass() treats differently from an empty
        // one, and 0 becomes an absent id.
        const auto palette = ClassColorPalette::forClass(
            name, hex.isNull() ? std::nullopt : std::optional<QString>(hex.toString()),
            id > 0 ? std::optional<qint64>(id) : std::nullopt);
        if (!expectedHex.isEmpty())
            QCOMPARE(palette.hex, expectedHex);
        QCOMPARE(palette.onColor == QColor(Qt::white), derived);
    }

    void hexColours_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("rgba"); // empty: none
        QTest::newRow("one #") << QStringLiteral("#2563EB") << QStringLiteral("#ff2563eb");
        QTest::newRow("no #") << QStringLiteral(" 2563eb ") << QStringLiteral("#ff2563eb");
        QTest::newRow("two #") << QStringLiteral("##2563EB") << QStringLiteral("#ff2563eb");
        // With eight digits the alpha comes first: 80 is the alpha, 2563EB the colour.
        QTest::newRow("three # and alpha") << QStringLiteral("###802563EB") << QStringLiteral("#802563eb");
        QTest::newRow("only #") << QStringLiteral("###") << QString();
        // Leading # signs are dropped, but the one left inside 25#3EB makes the text unreadable
        // although six characters remain.
        QTest::newRow("# inside") << QStringLiteral("#25#3EB") << QString();
    }
    void hexColours()
    {
        QFETCH(QString, text);
        QFETCH(QString, rgba);
        const std::optional<QColor> color = parseHexColor(text);
        QCOMPARE(color ? color->name(QColor::HexArgb) : QString(), rgba);
    }

    void derivedPaletteShades()
    {
        const auto p = ClassColorPalette::forClass(QStringLiteral("x"), QStringLiteral("#2563EB"));
        QCOMPARE(p.color, QColor(QStringLiteral("#2563EB")));
        // QColor keeps alpha as a 16-bit integer, so 0.12 comes back as 7864/65535, about
        // 0.119997; rounding to whole percent absorbs that.
        QCOMPARE(qRound(p.background.alphaF() * 100), 12);
        QCOMPARE(qRound(p.border.alphaF() * 100), 50);
        QCOMPARE(ClassColorPalette::darken(QColor(QStringLiteral("#AED6F1"))).name(),
                 QStringLiteral("#1f78b4"));
    }

    void cacheRemembersColours()
    {
        // Holds only while nothing is registered for id 5 or this name, so it has to come before
        // registerClass().
        QVERIFY(!resolveClassColorHex(5, QStringLiteral("2BAC-1")));
        ClassNameCache::registerClass(5, QStringLiteral("2BAC-1"), QStringLiteral(" #A9DFBF "));
        // The id is enough: the name passed with it was never registered.
        QCOMPARE(resolveClassColorHex(5, QStringLiteral("autre")),
                 std::optional<QString>(QStringLiteral("#A9DFBF")));
        // Without an id the name is matched with outer blanks trimmed and case ignored.
        QCOMPARE(resolveClassColorHex(std::nullopt, QStringLiteral("  2bac-1 ")),
                 std::optional<QString>(QStringLiteral("#A9DFBF")));
        // Id 0 and a blank name are no keys, so nothing is stored under them; otherwise classes
        // lacking both would share one colour.
        ClassNameCache::registerClass(0, QStringLiteral("  "), QStringLiteral("#F1948A"));
        QVERIFY(!ClassNameCache::byId(0));
        QVERIFY(!ClassNameCache::byName(QString()));
        // An absent hex asks the cache, an empty one does not.
        QCOMPARE(ClassColorPalette::forClass(QStringLiteral("2BAC-1"), std::nullopt).hex,
                 QStringLiteral("#A9DFBF"));
        QCOMPARE(ClassColorPalette::forClass(QStringLiteral("2BAC-1"), QString()).hex,
                 QStringLiteral("#ABCDEF")); // name fold: preset 8
    }
};

// The class has Q_OBJECT inside a .cpp file, so its moc output must be included below, after the
// class is complete.
ZOZ_TEST_CLASS(TestClassColorPalette)
#include "tst_ClassColorPalette.moc"

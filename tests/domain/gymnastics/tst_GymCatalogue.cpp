/*
 * Checks the catalogue of gymnastic elements row by row and in its totals, then the two lookups
 * into it and the short label shown for an element. Qt Test pairs the slots: a slot ending in
 * _data fills a table, and the slot with the same name without that ending runs once for each row.
 * The tests of the rows and of the totals read the shared list from gymElementCatalogue(), while
 * the label tests build their own elements, so those do not depend on what the catalogue holds.
 */
#include "domain/gymnastics/GymElement.h"
#include "testkit/TestMain.h"

#include <QSet>
#include <QTest>

using namespace zoz;
using namespace zoz::gymnastics;

// Q_OBJECT sits in a source file here, so the .moc file has to be included at the end, after the
// class is complete. The same holds for the other test classes.
class TestGymCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyElement_data()
    {
        // The table carries the position, not the element, so GymElement needs no registration as
        // a column type. The id serves as the row's tag, so a failure names the element at once.
        QTest::addColumn<int>("position");
        const QList<GymElement> &catalogue = gymElementCatalogue();
        for (int i = 0; i < catalogue.size(); ++i)
            QTest::newRow(qPrintable(catalogue.at(i).id)) << i;
    }
    // The family and class typed for each element agree with its id.
    void everyElement()
    {
        QFETCH(int, position);
        // One entry for each id prefix in use. A new family needs its prefix here, or its elements
        // fail the contains check below.
        static const QMap<QString, GymFamily> prefixes{
            {QStringLiteral("roul"), GymFamily::roulements},
            {QStringLiteral("renv"), GymFamily::renversements},
            {QStringLiteral("rot"), GymFamily::rotations},
            {QStringLiteral("att"), GymFamily::attitudes},
            {QStringLiteral("force"), GymFamily::force},
            {QStringLiteral("soup"), GymFamily::souplesse},
            {QStringLiteral("choro"), GymFamily::choregraphie},
            {QStringLiteral("gira"), GymFamily::autresGiratoires},
        };
        const GymElement &e = gymElementCatalogue().at(position);
        // The prefix is the part before the first underscore: "roul_av_a" gives "roul". It is
        // looked for first because value() returns a default family for a missing key, which could
        // pass for a real one.
        QVERIFY(prefixes.contains(e.id.section(u'_', 0, 0)));
        QCOMPARE(e.family, prefixes.value(e.id.section(u'_', 0, 0)));
        // The last character of the id is the class in lower case, so "renv_roue_b" must have a
        // difficulty whose letter is "B".
        QCOMPARE(gymDifficultyLetter(e.difficulty), e.id.right(1).toUpper());
        QVERIFY(!e.shortCode.isEmpty());
        QVERIFY(!e.name.isEmpty());
        // A catalogue element has a short code, so its label is that code unchanged and is never
        // cut from the name.
        QCOMPARE(gymElementShortLabel(e), e.shortCode);
        QCOMPARE(e.key, e.id);
        QVERIFY(e.description.isEmpty());
    }

    // The totals the programme gives, so a slip in one row fails.
    void totals()
    {
        const QList<GymElement> &catalogue = gymElementCatalogue();
        QCOMPARE(catalogue.size(), 111);
        QMap<GymFamily, int> byFamily;
        QMap<GymDifficulty, int> byClass;
        // Sets drop duplicates, so a size below 111 further down means that two rows share an id,
        // a code or a name.
        QSet<QString> ids, codes, names;
        for (const GymElement &e : catalogue) {
            ++byFamily[e.family];
            ++byClass[e.difficulty];
            ids.insert(e.id);
            // Codes are compared in lower case because the key lookup ignores case: two codes that
            // differ only in capitals would be ambiguous there.
            codes.insert(e.shortCode.toLower());
            names.insert(e.name);
        }
        // Counts stand in the order of kGymFamilies and add up to 111: 13 + 27 + 13 + 17 + 5 + 8 +
        // 24 + 4. Adding an element means changing this list, the class list and the totals
        // together.
        const QList<int> families{13, 27, 13, 17, 5, 8, 24, 4};
        for (int i = 0; i < families.size(); ++i)
            QCOMPARE(byFamily.value(kGymFamilies[i]), families.at(i));
        // The same 111 elements split by class, in the order of kGymDifficulties: 18 + 23 + 24 +
        // 26 + 20.
        const QList<int> classes{18, 23, 24, 26, 20};
        for (int i = 0; i < classes.size(); ++i)
            QCOMPARE(byClass.value(kGymDifficulties[i]), classes.at(i));
        QCOMPARE(ids.size(), 111);
        QCOMPARE(codes.size(), 111);
        QCOMPARE(names.size(), 111);
        // Families stand in blocks, in the order of the enumeration.
        for (int i = 1; i < catalogue.size(); ++i)
            QVERIFY(catalogue.at(i - 1).family <= catalogue.at(i).family);
        // Two fixed positions catch rows that were swapped or moved inside a block, which the
        // counts alone would let through. Position 110 is the last one.
        QCOMPARE(catalogue.at(35).id, QStringLiteral("renv_roue_b"));
        QCOMPARE(catalogue.at(110).id, QStringLiteral("gira_1cercle_2jambes_e"));
    }

    // The key lookup takes a short code or an id in any case, but no name and no class letter. The
    // id lookup takes the exact id only. An empty "found" means that nothing may be found.
    void lookups_data()
    {
        QTest::addColumn<bool>("byId");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("found");
        QTest::newRow("key: short code") << false << "Rav-g"
                                         << "roul_av_a";
        QTest::newRow("key: short code, capitals") << false << "RAV-G"
                                                   << "roul_av_a";
        QTest::newRow("key: short code, lower case") << false << "rav-g"
                                                     << "roul_av_a";
        QTest::newRow("key: id") << false << "roul_av_a"
                                 << "roul_av_a";
        QTest::newRow("key: id in capitals") << false << "ROUL_AV_A"
                                             << "roul_av_a";
        QTest::newRow("key: Roue is the cartwheel") << false << "Roue"
                                                    << "renv_roue_b";
        QTest::newRow("key: a name is no key") << false << "Roulade avant groupée"
                                               << "";
        QTest::newRow("key: empty") << false << ""
                                    << "";
        QTest::newRow("key: class letter") << false << "A"
                                           << "";
        QTest::newRow("id: exact") << true << "roul_av_a"
                                   << "roul_av_a";
        QTest::newRow("id: capitals") << true << "ROUL_AV_A"
                                      << "";
        QTest::newRow("id: short code") << true << "Rav-g"
                                        << "";
    }
    void lookups()
    {
        QFETCH(bool, byId);
        QFETCH(QString, text);
        QFETCH(QString, found);
        const GymElement *element = byId ? findGymElementById(text) : findGymElementByKey(text);
        // A null result is turned into a null QString, which compares equal to the empty text in
        // the table, so both outcomes go through one comparison.
        QCOMPARE(element ? element->id : QString(), found);
    }

    // The code wins when there is one. Without it a name of up to five characters stays whole, as
    // "Roues" does, while the longer "Chandelle" is cut to its first four.
    void shortLabel_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("label");
        QTest::newRow("code") << "Rav-g"
                              << "Roulade avant groupée"
                              << "Rav-g";
        QTest::newRow("long name") << ""
                                   << "Chandelle"
                                   << "Chan";
        QTest::newRow("five characters") << ""
                                         << "Roues"
                                         << "Roues";
        QTest::newRow("empty") << ""
                               << ""
                               << "";
    }
    void shortLabel()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, label);
        GymElement e = GymElement::fromLabel(name, GymDifficulty::C);
        // The code is set after fromLabel, so the row's value decides, and an empty one forces the
        // label to come from the name.
        e.shortCode = code;
        QCOMPARE(gymElementShortLabel(e), label);
    }

    void madeFromLabel()
    {
        // An element made from a label has no catalogue row behind it: it keeps the class it is
        // given, has no group, and falls into the family roulements whatever its label says.
        const GymElement e = GymElement::fromLabel(QStringLiteral("Pont"), GymDifficulty::D);
        QCOMPARE(gymElementShortLabel(e), QStringLiteral("Pont"));
        QCOMPARE(e.family, GymFamily::roulements);
        QCOMPARE(e.difficulty, GymDifficulty::D);
        QVERIFY(e.group.isEmpty());
    }
};

ZOZ_TEST_CLASS(TestGymCatalogue)
#include "tst_GymCatalogue.moc"

/*
 * Checks the tally that adds up mastery levels per family and names the family with the lowest
 * mean. The cases feed it either level by level through tallyOf, or by whole student profiles,
 * whose elements are first reduced to one value per family group. A missing level leaves no entry,
 * and families keep the order in which they were first met, which decides ties.
 */
#include "domain/gymnastics/FamilyMasteryTally.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz;
using namespace zoz::gymnastics;

namespace {

using L = MasteryLevel;

// "Rotation=1,1,2": the levels (1 to 3, 0 for none) tallied for a family, in order.
FamilyMasteryTally tallyOf(const QStringList &entries)
{
    FamilyMasteryTally tally;
    for (const QString &entry : entries) {
        const QString family = entry.section(u'=', 0, 0);
        for (const QString &v : entry.section(u'=', 1).split(u',', Qt::SkipEmptyParts)) {
            // A 0 becomes a missing level, and so does unreadable text, since toInt gives 0 for
            // it. Levels are written from 1 but cast from 0, so 3 becomes L(2).
            const int n = v.toInt();
            tally.tallyFamilyMastery(family, n == 0 ? std::nullopt : std::optional(L(n - 1)));
        }
    }
    return tally;
}

GymStudentProfile profile(const QList<std::pair<const char *, int>> &ratings)
{
    // Ratings must be 1 to 3 here: nothing handles a missing level, and a 0 would be cast to
    // L(-1). Leave an unrated element out of the list.
    GymRatings r;
    for (const auto &[key, value] : ratings)
        r.insert(QString::fromLatin1(key), L(value - 1));
    return GymStudentProfile::fromRatings(1, QStringLiteral("Élève"), QStringLiteral("M"), r);
}

} // namespace

class TestFamilyMasteryTally : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void weakest_data()
    {
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("label");
        QTest::newRow("nothing counted") << QStringList{} << "-";
        QTest::newRow("only missing levels") << QStringList{"Roulement=0,0", "Rotation=0"} << "-";
        // Roulement 3 / 2 = 1.5; Rotation 5 / 4 = 1.25.
        QTest::newRow("lowest mean") << QStringList{"Roulement=1,2", "Rotation=1,1,1,2"}
                                     << "Rotation (1.25/3)";
        // All three means are 2.00 (4 / 2, 4 / 2 and 2 / 1), so only the order can decide.
        QTest::newRow("a tie keeps the family met first")
            << QStringList{"Attitude=2,2", "Roulement=1,3", "Rotation=2"} << "Attitude (2.00/3)";
        QTest::newRow("an unobserved family never wins")
            << QStringList{"Renversement=0,0", "Autres=3,3,2"} << "Autres (2.67/3)";
    }

    void weakest()
    {
        QFETCH(QStringList, entries);
        QFETCH(QString, label);
        const FamilyMasteryTally tally = tallyOf(entries);
        QCOMPARE(tally.pickWeakestFamily(), label);
        QCOMPARE(tally.weakest() == nullptr, label == u"-");
    }

    void levelsAddUpAndAnUnobservedOneIsNoEntry()
    {
        FamilyMasteryTally tally;
        tally.tallyFamilyMastery(QStringLiteral("Roulement"), L::N1);
        tally.tallyFamilyMastery(QStringLiteral("Roulement"), L::N3);
        tally.tallyFamilyMastery(QStringLiteral("Rotation"), std::nullopt);
        QCOMPARE(tally.entries().size(), 1);
        QCOMPARE(tally.entries().at(0).count, 2);
        QCOMPARE(tally.entries().at(0).sum, 4.0);
        QCOMPARE(tally.entries().at(0).mean(), std::optional(2.0));
    }

    void profilesByGroup()
    {
        // The four other families pool into "Autres"; a student counts once per group whatever the
        // number of elements.
        FamilyMasteryTally tally;
        tally.addProfile(
            profile({{"roul_av_a", 1}, {"roul_av_b", 1}, {"soup_pont_a", 3}, {"choro_pas_simples_a", 3}}),
            FamilyMasteryTally::gridFamilyLabels());
        // The 3 joins the 1 kept from the first student, giving Roulement 4 over 2 students. Its
        // mean of 2.00 ties with Rotation, 2 / 1, and Roulement wins because it was met first.
        tally.addProfile(profile({{"roul_av_a", 3}, {"rot_demi_pirouette_a", 2}}),
                         FamilyMasteryTally::gridFamilyLabels());
        QStringList seen;
        for (const FamilyMasteryTally::Entry &e : tally.entries())
            seen << e.family + u':' + QString::number(e.count) + u'/' + QString::number(e.sum);
        QCOMPARE(seen, (QStringList{"Roulement:2/4", "Autres:1/3", "Rotation:1/2"}));
        QCOMPARE(tally.pickWeakestFamily(), QStringLiteral("Roulement (2.00/3)"));
    }
};

ZOZ_TEST_CLASS(TestFamilyMasteryTally)
#include "tst_FamilyMasteryTally.moc"

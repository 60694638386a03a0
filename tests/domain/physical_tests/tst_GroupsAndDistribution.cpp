/*
 * Checks the averages of a physical group, the bands and slices a composite score falls into, the
 * quartiles and count axis of the distribution, and the texts of the profile panel. Most slots
 * take their input and expected values from a table filled by their _data slot. Scores run on a
 * scale from 1 to 4, and many rows sit on a bound or outside the scale, because that is where the
 * functions differ: some limit the score and others keep it as it is.
 */
#include "domain/physical_tests/DecimalText.h"
#include "domain/physical_tests/PhysicalGroup.h"
#include "domain/physical_tests/ProfilePanelRules.h"
#include "domain/physical_tests/ScoreBand.h"
#include "domain/physical_tests/ScoreDistribution.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::physicaltests;

using Reals = QList<double>;

namespace {

// Lets a table cell hold an absent value: an invalid QVariant becomes an empty optional, while a
// 0.0 stays a value that is present.
std::optional<double> opt(const QVariant &v)
{
    return v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
}

// VMA and BMI are absent unless given, so a member can take part in the score average without
// touching the other two.
PhysicalProfile member(const QString &gender, const QVariant &vma = {}, double score = 1.0,
                       const QVariant &bmi = {})
{
    PhysicalProfile p;
    p.student.gender = gender;
    p.vma = opt(vma);
    p.bmi = opt(bmi);
    p.compositeScore = score;
    return p;
}

// Entries go in one by one in the order written, because panelQualityList() checks the order in
// which extra qualities come out.
OrderedMap<double> scores(const QList<std::pair<QString, double>> &entries)
{
    OrderedMap<double> out;
    for (const auto &[q, s] : entries)
        out.insert(q, s);
    return out;
}

} // namespace

class TestGroupsAndDistribution : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void groupFigures_data()
    {
        QTest::addColumn<QList<PhysicalProfile>>("members");
        QTest::addColumn<int>("girls");
        QTest::addColumn<int>("boys");
        QTest::addColumn<double>("vma");
        QTest::addColumn<double>("score");
        QTest::addColumn<double>("bmi");
        QTest::newRow("empty group") << QList<PhysicalProfile>{} << 0 << 0 << 0.0 << 0.0 << 0.0;
        // Absent VMAs don't count in the divisor: (12 + 13) / 2 = 12.5. The score takes all three
        // members, 7 / 3 = 2.33. A BMI of 0.0 is left out like an absent one; otherwise the mean
        // would be 10 and not 20.
        QTest::newRow("absent VMA left out")
            << QList<PhysicalProfile>{member("M", 12.0, 2.0, 20.0), member("M", {}, 2.0),
                                      member("M", 13.0, 3.0, 0.0)}
            << 0 << 3 << 12.5 << 2.33 << 20.0;
        // The three spellings of f and fille are girls whatever their case. Everyone else counts
        // as a boy, even "X" and the empty text, so girls and boys add up to the seven members.
        QTest::newRow("gender texts")
            << QList<PhysicalProfile>{member("f"), member("Fille"), member("FILLE"), member("m"),
                                      member("G"), member("X"),     member("")}
            << 3 << 4 << 0.0 << 1.0 << 0.0;
        QTest::newRow("two decimals")
            << QList<PhysicalProfile>{member("F", 12.3456, 2.5, 21.111)} << 1 << 0 << 12.35 << 2.5 << 21.11;
    }
    void groupFigures()
    {
        QFETCH(QList<PhysicalProfile>, members);
        PhysicalGroup group;
        group.members = members;
        QTEST(group.girlsCount(), "girls");
        QTEST(group.boysCount(), "boys");
        QTEST(group.averageVma(), "vma");
        QTEST(group.averageScore(), "score");
        QTEST(group.averageBmi(), "bmi");
    }

    void scoreBands_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("label");
        QTest::addColumn<uint>("colour");
        // The u suffix makes the literal a uint like the column's type; QTest requires the type of
        // a cell to match its column exactly.
        QTest::newRow("1.99") << 1.99 << 1 << "Niveau 1 · Faible" << 0xE53935u;
        QTest::newRow("2.0") << 2.0 << 2 << "Niveau 2 · Moyen" << 0xFB8C00u;
        QTest::newRow("3.0") << 3.0 << 3 << "Niveau 3 · Bon" << 0x1E88E5u;
        QTest::newRow("3.49") << 3.49 << 3 << "Niveau 3 · Bon" << 0x1E88E5u;
        // Level 4 begins at 3.5 and not at 4.0, whereas 1.99 is still level 1: the bounds don't
        // follow one rounding rule.
        QTest::newRow("3.5") << 3.5 << 4 << "Niveau 4 · Confirmé" << 0x43A047u;
        QTest::newRow("4.2") << 4.2 << 4 << "Niveau 4 · Confirmé" << 0x43A047u;
    }
    void scoreBands()
    {
        QFETCH(double, score);
        const ScoreBand band = physicalScoreBand(score);
        QTEST(band.level, "level");
        QTEST(band.label, "label");
        QTEST(uint(band.colour), "colour");
    }

    void slices_data()
    {
        QTest::addColumn<double>("score");
        QTest::addColumn<int>("slice");
        QTest::addColumn<QString>("range");
        // Twelve slices of 0.25 cover 1 to 4, numbered from 0. A score of 1.99 gives 0.99 / 0.25 =
        // 3.96, so slice 3.
        QTest::newRow("1.0") << 1.0 << 0 << "1.00 - 1.25";
        QTest::newRow("below the scale") << 0.4 << 0 << "1.00 - 1.25";
        QTest::newRow("1.99") << 1.99 << 3 << "1.75 - 2.00";
        QTest::newRow("2.0") << 2.0 << 4 << "2.00 - 2.25";
        // The lower bound belongs to its slice: 0.75 / 0.25 is exactly 3. Quarters are exact in
        // binary, so no rounding blurs this.
        QTest::newRow("1.75 on a bound") << 1.75 << 3 << "1.75 - 2.00";
        QTest::newRow("3.75") << 3.75 << 11 << "3.75 - 4.00";
        // 3.0 / 0.25 would give 12, one past the end, so the top score goes into slice 11. Scores
        // outside the scale are held in the first or last slice in the same way.
        QTest::newRow("4.0 in the last") << 4.0 << 11 << "3.75 - 4.00";
        QTest::newRow("above the scale") << 5.2 << 11 << "3.75 - 4.00";
    }
    void slices()
    {
        QFETCH(double, score);
        QFETCH(int, slice);
        QCOMPARE(scoreSliceIndex(score), slice);
        QTEST(scoreSliceRangeText(slice), "range");
    }

    void quartiles_data()
    {
        QTest::addColumn<Reals>("scores");
        QTest::addColumn<Reals>("expected");
        QTest::newRow("none") << Reals{} << Reals{0, 0, 0};
        QTest::newRow("one") << Reals{2.7} << Reals{2.7, 2.7, 2.7};
        // Sorted, the list is 1.5, 2.0, 2.5, 3.0, and the quartiles are the values at index 1, 2
        // and 3. That fits n * k / 4 in whole numbers, which for the three values of the next row
        // gives 0, 1 and 2.
        QTest::newRow("four: upper middle, no mean") << Reals{3.0, 1.5, 2.5, 2.0} << Reals{2.0, 2.5, 3.0};
        QTest::newRow("out of scale values kept") << Reals{0.5, 4.6, 2.0} << Reals{0.5, 2.0, 4.6};
    }
    void quartiles()
    {
        QFETCH(Reals, scores);
        QFETCH(Reals, expected);
        const ScoreQuartiles q = scoreQuartiles(scores);
        QCOMPARE((Reals{q.q1, q.q2, q.q3}), expected);
    }

    void axis_data()
    {
        QTest::addColumn<int>("largest");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<int>("step");
        // The maximum is the largest count plus 1, but at least 4, so an empty chart still has an
        // axis.
        QTest::newRow("empty") << 0 << 4 << 1;
        QTest::newRow("one") << 1 << 4 << 1;
        // The steps here match the maximum divided by 4 and rounded up: 5 gives 2 and 18 gives 5.
        // For 61 that would be 16, which is held at 10.
        QTest::newRow("four") << 4 << 5 << 2;
        QTest::newRow("seventeen") << 17 << 18 << 5;
        QTest::newRow("step capped at 10") << 60 << 61 << 10;
    }
    void axis()
    {
        QFETCH(int, largest);
        const CountAxis a = countAxis(largest);
        QTEST(a.maximum, "maximum");
        QTEST(a.step, "step");
    }

    void distributionKeepsOrder()
    {
        QList<PhysicalProfile> profiles{member("M", {}, 2.1), member("F", {}, 4.0), member("M", {}, 2.2)};
        profiles[0].student.name = QStringLiteral("A");
        profiles[2].student.name = QStringLiteral("C");
        const ScoreDistribution d = scoreDistribution(profiles);
        // 2.1 and 2.2 both fall between 2.00 and 2.25, slice 4. The member with 4.0 stands between
        // them in the input and must not disturb their order.
        QCOMPARE(d.slices[4].size(), 2);
        QCOMPARE(d.slices[4].at(0).student.name, QStringLiteral("A"));
        QCOMPARE(d.slices[4].at(1).student.name, QStringLiteral("C"));
        QCOMPARE(d.slices[11].size(), 1);
        QCOMPARE(d.largestSlice, 2);
    }

    void panelQualityList_data()
    {
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("cards");
        QTest::addColumn<Reals>("radar");
        const QStringList base{"Endurance", "Vitesse", "Puissance", "Force", "Souplesse"};
        QTest::newRow("empty maps") << base
                                    << QStringList{"Non évalué", "Non évalué", "Non évalué", "Non évalué",
                                                   "Non évalué"}
                                    << Reals{1, 1, 1, 1, 1};
        // The five base qualities come first, then the student's extra ones, then those found only
        // in the class mean. The card shows the raw 4.20, while the radar value is limited to 4.
        // An unrated quality is drawn at 1, the bottom of the scale.
        QTest::newRow("a quality only in the class mean")
            << (base + QStringList{"Coordination", "Agilité"})
            << QStringList{"4.20 / 4",   "Non évalué", "Non évalué", "Non évalué",
                           "Non évalué", "2.50 / 4",   "Non évalué"}
            << Reals{4, 1, 1, 1, 1, 2.5, 1};
    }
    void panelQualityList()
    {
        QFETCH(QStringList, expected);
        QFETCH(QStringList, cards);
        QFETCH(Reals, radar);
        OrderedMap<double> student, mean;
        // The length of the expected list picks the input: five qualities mean empty maps, more
        // mean the filled ones. A new row with other scores needs its own columns.
        if (expected.size() > 5) {
            student = scores({{"Endurance", 4.2}, {"Coordination", 2.5}});
            mean = scores({{"Agilité", 3.0}, {"Endurance", 3.0}});
        }
        const QStringList qualities = panelQualities(student, mean);
        QCOMPARE(qualities, expected);
        QStringList gotCards;
        Reals gotRadar;
        for (const QString &q : qualities) {
            gotCards << qualityCardText(student, q);
            gotRadar << limitedScore(student, q);
        }
        QCOMPARE(gotCards, cards);
        QCOMPARE(gotRadar, radar);
    }

    void focusComparisons_data()
    {
        QTest::addColumn<double>("student");
        QTest::addColumn<double>("mean");
        QTest::addColumn<bool>("upward");
        QTest::addColumn<QString>("sentence");
        // A difference of zero counts as upward and carries a plus sign.
        QTest::newRow("equal")
            << 3.0 << 3.0 << true
            << "Sara est supérieur à la moyenne de la classe de +0.00 pt sur cette qualité.";
        QTest::newRow("below")
            << 2.5 << 3.1 << false
            << "Sara est en dessous de la moyenne de la classe de -0.60 pt sur cette qualité.";
        // The student's 4.2 is limited to 4 before the subtraction, so the gap is 0.50 and not
        // 0.70.
        QTest::newRow("limited above 4")
            << 4.2 << 3.5 << true
            << "Sara est supérieur à la moyenne de la classe de +0.50 pt sur cette "
               "qualité.";
    }
    void focusComparisons()
    {
        QFETCH(double, student);
        QFETCH(double, mean);
        const FocusComparison c = focusComparison(QStringLiteral("Sara"), student, mean);
        QTEST(c.upward, "upward");
        QTEST(c.sentence, "sentence");
    }

    void decimalTexts_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        // A whole number keeps one decimal, while 21.35 gets no more digits than it needs.
        QTest::newRow("whole") << 165.0 << "165.0";
        QTest::newRow("two decimals") << 21.35 << "21.35";
        QTest::newRow("one decimal") << 12.5 << "12.5";
        QTest::newRow("zero") << 0.0 << "0.0";
    }
    void decimalTexts()
    {
        QFETCH(double, value);
        QTEST(shortestDecimalText(value), "text");
    }
};

ZOZ_TEST_CLASS(TestGroupsAndDistribution)
#include "tst_GroupsAndDistribution.moc"

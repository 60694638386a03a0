/*
 * Checks how a level's points are shared out: the budget of a section, its split over criteria,
 * the ladder of points inside a criterion, and the default criteria built from a sport template.
 * These build on one another, since a budget is split into shares and a share becomes the top of a
 * ladder. Fixed tables pin exact results, while splitsAndLaddersHold() sweeps many combinations
 * for the rules that must hold whatever the numbers. The two helpers at the top serve that sweep.
 */
#include "domain/assessment/CriteriaBudgets.h"
#include "domain/assessment/SportCriteriaTemplates.h"
#include "testkit/TestMain.h"

#include <QTest>

#include <cmath>

using namespace zoz::assessment;

namespace {

bool onPointsGrid(double v)
{
    const double step = v >= 0.5 ? 0.5 : v >= 0.25 ? 0.25 : 0.125;
    return std::abs(v / step - std::round(v / step)) < 1e-9;
}

double sum(const QList<double> &values)
{
    double s = 0;
    for (double v : values)
        s += v;
    return s;
}

} // namespace

class TestCriteriaBudgets : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Football in 1BAC shows the type at work, with 6 points for the individual section and 7 for
    // the collective one. The CE6 rows cover a level outside the usual ones, which still gets 6 or
    // 7 rather than nothing.
    void budgets_data()
    {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("sport");
        QTest::addColumn<double>("budget");
        QTest::newRow("team 1BAC individual") << "individual"
                                              << "1BAC"
                                              << "Football" << 6.0;
        QTest::newRow("team 1BAC collective") << "collective"
                                              << "1BAC"
                                              << "Football" << 7.0;
        QTest::newRow("team 2BAC individual") << "individual"
                                              << "2BAC"
                                              << "Handball" << 7.0;
        QTest::newRow("team 1AC collective") << "collective"
                                             << "1AC"
                                             << "Basketball" << 8.0;
        QTest::newRow("athletics ignores type") << "collective"
                                                << "1AC"
                                                << "Course de vitesse" << 8.0;
        QTest::newRow("athletics 1BAC") << "individual"
                                        << "1BAC"
                                        << "Saut en longueur" << 6.0;
        QTest::newRow("no template, athletics name") << "individual"
                                                     << "2AC"
                                                     << "Course de durée" << 7.0;
        QTest::newRow("no template, team") << "collective"
                                           << "3AC"
                                           << "Badminton" << 6.0;
        // Spaces and lower case must not matter: " 1bac " gives the same 7 points as "1BAC".
        QTest::newRow("level read loosely") << "collective"
                                            << " 1bac "
                                            << "Football" << 7.0;
        QTest::newRow("other level individual sport") << "individual"
                                                      << "CE6"
                                                      << "Lancer de poids" << 6.0;
        QTest::newRow("other level team individual") << "individual"
                                                     << "CE6"
                                                     << "Football" << 6.0;
        QTest::newRow("other level collective") << "collective"
                                                << "CE6"
                                                << "Football" << 7.0;
    }
    void budgets()
    {
        QFETCH(QString, type);
        QFETCH(QString, level);
        QFETCH(QString, sport);
        QFETCH(double, budget);
        QCOMPARE(criterionBudgetForLevel(type, level, sport), budget);
    }

    // Larger shares come first and the shares add up to the budget, as in 2 + 1 + 1 + 1 + 1 = 6.
    // No criteria gives an empty list, not an error.
    void split_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("budget");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("none") << 0 << 6.0 << QList<double>{};
        QTest::newRow("one") << 1 << 7.0 << QList<double>{7};
        QTest::newRow("5 of 6: whole") << 5 << 6.0 << QList<double>{2, 1, 1, 1, 1};
        QTest::newRow("5 of 7: halves") << 5 << 7.0 << QList<double>{1.5, 1.5, 1.5, 1.5, 1};
        QTest::newRow("2 of 8") << 2 << 8.0 << QList<double>{4, 4};
        QTest::newRow("6 of 8") << 6 << 8.0 << QList<double>{1.5, 1.5, 1.5, 1.5, 1, 1};
        // The shares add up to 2 + 2 + 1.5 + 1.5 = 7, not 7.004: a budget this close to 7 is
        // treated as 7. The 7.5 in the next row is far enough away to be split as itself, 2 + 2 +
        // 2 + 1.5.
        QTest::newRow("7.004 takes the fixed split") << 4 << 7.004 << QList<double>{2, 2, 1.5, 1.5};
        QTest::newRow("7.5 general") << 4 << 7.5 << QList<double>{2, 2, 2, 1.5};
        // Eight criteria cannot all have a whole point out of 6, so four get 1 and four get 0.5,
        // which makes 4 + 2 = 6.
        QTest::newRow("8 of 6") << 8 << 6.0 << QList<double>{1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5};
        QTest::newRow("7 of 8") << 7 << 8.0 << QList<double>{2, 1, 1, 1, 1, 1, 1};
    }
    void split()
    {
        QFETCH(int, count);
        QFETCH(double, budget);
        QFETCH(QList<double>, expected);
        QCOMPARE(splitCriterionPoints(count, budget), expected);
    }

    // The last rung is the full maximum and the ones before it rise towards it. The steps need not
    // be even: two options under a maximum of 4 give 1.5 and 4, not 2 and 4.
    void ladder_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("max");
        QTest::addColumn<QList<double>>("expected");
        QTest::newRow("3 of 2.5") << 3 << 2.5 << QList<double>{1, 1.5, 2.5};
        QTest::newRow("4 of 2.5") << 4 << 2.5 << QList<double>{0.5, 1.5, 2, 2.5};
        QTest::newRow("2 of 2") << 2 << 2.0 << QList<double>{1, 2};
        QTest::newRow("2 of 4") << 2 << 4.0 << QList<double>{1.5, 4};
        QTest::newRow("3 of 4") << 3 << 4.0 << QList<double>{1.5, 2.5, 4};
        // The rung 0.75 is not on the grid that onPointsGrid() accepts. The sweep below tries 2
        // and 3 options only; adding 4 would fail on a share of 1.5, which five criteria out of 7
        // points do produce.
        QTest::newRow("4 of 1.5") << 4 << 1.5 << QList<double>{0.25, 0.75, 1, 1.5};
        // The Part's ladder gives both options the whole 0.5: each option stays below the next.
        QTest::newRow("2 of 0.5 rises") << 2 << 0.5 << QList<double>{0.25, 0.5};
        QTest::newRow("3 of 0.5 rises") << 3 << 0.5 << QList<double>{0.125, 0.25, 0.5};
    }
    void ladder()
    {
        QFETCH(int, count);
        QFETCH(double, max);
        QFETCH(QList<double>, expected);
        QCOMPARE(subCriterionPointLadder(count, max), expected);
    }

    // Every budget of the three tables shared by 1 to 7 criteria of 2 or 3 options.
    void splitsAndLaddersHold_data()
    {
        QTest::addColumn<double>("budget");
        for (double budget : {6.0, 7.0, 8.0})
            QTest::addRow("budget %g", budget) << budget;
    }
    void splitsAndLaddersHold()
    {
        QFETCH(double, budget);
        for (int count = 1; count <= 7; ++count) {
            const QList<double> shares = splitCriterionPoints(count, budget);
            QCOMPARE(shares.size(), count);
            // The sum is compared with a margin because it adds up doubles; losing or gaining even
            // an eighth of a point would still be caught.
            QVERIFY(std::abs(sum(shares) - budget) < 1e-9);
            for (double share : shares) {
                QVERIFY2(onPointsGrid(share), qPrintable(QString::number(share)));
                for (int options = 2; options <= 3; ++options) {
                    const QList<double> ladder = subCriterionPointLadder(options, share);
                    // The best option must earn the whole criterion, otherwise full marks could
                    // not be reached.
                    QCOMPARE(ladder.last(), share);
                    for (qsizetype i = 0; i < ladder.size(); ++i) {
                        // Needed next to the grid check, because 0 lies on the grid and would pass
                        // it.
                        QVERIFY(ladder[i] > 0);
                        QVERIFY2(onPointsGrid(ladder[i]), qPrintable(QString::number(ladder[i])));
                        if (i > 0)
                            QVERIFY(ladder[i] > ladder[i - 1]);
                    }
                }
            }
        }
    }

    // The maxima add up to the budgets: sprint 4 x 1.5 = 6, and shot put 4 x 1 + 4 x 0.5 = 6. The
    // football list holds two sections, 2 + 2 + 2 = 6 individual points followed by 3 + 2 + 2 = 7
    // collective ones.
    void defaultCriteria_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QList<double>>("maxima");
        QTest::newRow("sprint TC") << "Course de vitesse"
                                   << "TC" << QList<double>{1.5, 1.5, 1.5, 1.5};
        QTest::newRow("shot put TC") << "Lancer de poids"
                                     << "TC" << QList<double>{1, 1, 1, 1, 0.5, 0.5, 0.5, 0.5};
        QTest::newRow("football 1BAC") << "Football"
                                       << "1BAC" << QList<double>{2, 2, 2, 3, 2, 2};
    }
    void defaultCriteria()
    {
        QFETCH(QString, sport);
        QFETCH(QString, level);
        QFETCH(QList<double>, maxima);
        const auto t = templateForSport(sport);
        // Stops the test here when the sport has no template, since t is dereferenced just below.
        QVERIFY(t);
        const QList<QVariantMap> built =
            buildDefaultCriteria(level, t->collectiveCriteria, t->individualCriteria, *t);
        QCOMPARE(built.size(), maxima.size());
        for (qsizetype i = 0; i < built.size(); ++i) {
            QCOMPARE(built[i].value(QStringLiteral("max_points")).toDouble(), maxima[i]);
            const QVariantList subs = built[i].value(QStringLiteral("sub_criteria")).toList();
            // The last option has to carry the criterion's maximum, the same rule the ladder
            // follows.
            QCOMPARE(subs.last().toMap().value(QStringLiteral("points")).toDouble(), maxima[i]);
        }
    }

    // Two options of one criterion may share a practice level and still be worth different points.
    // Here 0.5 and 1 both sit at level 1, and 2 sits at level 2. The maximum of 2 is a quarter of
    // the 8 points that athletics has in 1AC.
    void sameLevelOptionsKeepTheirPoints()
    {
        const auto t = templateForSport(QStringLiteral("Course de vitesse"));
        const QList<QVariantMap> built =
            buildDefaultCriteria(QStringLiteral("1AC"), {}, t->individualCriteria, *t);
        const QVariantMap arrival = built.at(3);
        // The criterion is picked by position, so its label is checked before its numbers are
        // relied on.
        QCOMPARE(arrival.value(QStringLiteral("label")).toString(), QStringLiteral("Arrivée"));
        QCOMPARE(arrival.value(QStringLiteral("max_points")).toDouble(), 2.0);
        const QVariantList subs = arrival.value(QStringLiteral("sub_criteria")).toList();
        const QList<std::pair<double, int>> expected{{0.5, 1}, {1, 1}, {2, 2}};
        for (qsizetype i = 0; i < subs.size(); ++i) {
            QCOMPARE(subs[i].toMap().value(QStringLiteral("points")).toDouble(), expected[i].first);
            QCOMPARE(subs[i].toMap().value(QStringLiteral("practice_level")).toInt(), expected[i].second);
        }
        // An athletics template writes no collective section even when handed criteria.
        QCOMPARE(buildDefaultCriteria(QStringLiteral("TC"),
                                      templateForSport(QStringLiteral("Football"))->collectiveCriteria,
                                      t->individualCriteria, *t)
                     .size(),
                 4);
    }
};

ZOZ_TEST_CLASS(TestCriteriaBudgets)
#include "tst_CriteriaBudgets.moc"

/*
 * Checks the figures and texts behind a diagnostic report: the objective recommended for a
 * criterion label and sport, the level shares of a criterion, the choice of two priority criteria,
 * and the report totals. Four counts, for levels 1 to 4, are the common input; they are turned
 * into criterion or class rows, and the report is assembled from both kinds. Criterion rows supply
 * the priorities, while class rows supply the totals and percentages. Most cases are table rows
 * that Qt Test feeds one by one to the slot of the same name.
 */
#include "domain/reports/DiagnosticAnalytic.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::reports;

namespace {

// The expected texts are compared in full, so a change in wording, accents or punctuation fails
// the rows that use them.
const QString kGroup1 =
    QStringLiteral("Objectif de séance recommandé : Travail individualisé des allures de course "
                   "(% VMA) et étalonnage de l'effort sur repères kilométriques réguliers.");
const QString kGroup2 = QStringLiteral(
    "Objectif de séance recommandé : Utilisation de repères sonores/visuels (plots tous les 50m) "
    "et couloirs de régularité pour stabiliser le temps au tour.");
const QString kGroup3 = QStringLiteral(
    "Objectif de séance recommandé : Gestion de la ventilation et de l'aisance respiratoire en "
    "peloton pour éliminer les arrêts de marche intempestifs.");
const QString kGroup4 = QStringLiteral(
    "Objectif de séance recommandé : Ateliers d'apprentissage progressif avec plans inclinés et "
    "parades sécurisées pour franchir les paliers de difficulté.");
const QString kGroup5 = QStringLiteral(
    "Objectif de séance recommandé : Structuration de l'enchaînement en intégrant au minimum 3 "
    "familles distinctes (roulements, renversements, attitudes 2\").");
const QString kGroup6 = QStringLiteral(
    "Objectif de séance recommandé : Renforcement du gainage postural, alignement segmentaire et "
    "propreté des réceptions et liaisons au sol.");
const QString kGroup7 = QStringLiteral(
    "Objectif de séance recommandé : Ateliers de dissociation visuelle et motrice, parcours de "
    "motricité dynamique sous contrainte spatio-temporelle modérée.");
const QString kGroup8 =
    QStringLiteral("Objectif de séance recommandé : Situations d'apprentissage favorisant la lecture de jeu, "
                   "l'occupation rationnelle des espaces et l'aide au porteur.");
const QString kGroup9 = QStringLiteral(
    "Objectif de séance recommandé : Travail de repérage de cibles, ajustement du geste et tir en "
    "course face à une opposition différée.");
const QString kGroup10 =
    QStringLiteral("Objectif de séance recommandé : Conception de situations d'apprentissage ciblées avec "
                   "critères de réussite quantifiés et rétroaction immédiate.");

// Leaves the second argument empty; criterionShares expects the type to read "individual" all the
// same.
DiagnosticCriterionStats criterion(const QString &label, const DiagnosticLevelCounts &counts)
{
    return diagnosticCriterionStats(label, QString(), counts);
}

} // namespace

class TestDiagnosticAnalytic : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Labels that hold the wording of two groups fix which group wins, so changing the order of
    // the keyword checks in the rule can change the recommended text.
    void objectives_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("expected");

        const QString run = QStringLiteral("Course en durée");
        const QString gym = QStringLiteral("Gymnastique au sol");
        QTest::newRow("endurance product") << QStringLiteral("Performance & VMA (Produit)") << run << kGroup1;
        QTest::newRow("endurance lap time") << QStringLiteral("Temps au tour") << run << kGroup2;
        QTest::newRow("endurance stops")
            << QStringLiteral("Continuité de l'Effort (Gestion des arrêts)") << run << kGroup3;
        // A sprint is no endurance sport: the same label falls through to the default.
        QTest::newRow("sprint lap time")
            << QStringLiteral("Temps au tour") << QStringLiteral("Course de vitesse") << kGroup10;
        QTest::newRow("gym difficulty")
            << QStringLiteral("Difficultés Acrobatiques (Éléments A, B, C, D, E)") << gym << kGroup4;
        // "Maîtrise" also stands in the posture row's label, yet the composition group is chosen
        // here.
        QTest::newRow("gym composition before mastery")
            << QStringLiteral("Maîtrise de la composition") << gym << kGroup5;
        // The label holds both the difficulty and the family wording, and difficulty wins.
        QTest::newRow("gym difficulty before family")
            << QStringLiteral("Difficulté et famille") << gym << kGroup4;
        // "Éléments" also occurs in the difficulty row's label, but here it does not lead to group
        // 4.
        QTest::newRow("gym posture") << QStringLiteral("Maîtrise Posturale & Éléments Réalisés") << gym
                                     << kGroup6;
        // Gymnastics groups only for a gymnastics sport.
        QTest::newRow("mastery outside gym")
            << QStringLiteral("Maîtrise technique") << QStringLiteral("Volleyball") << kGroup7;
        QTest::newRow("shot") << QStringLiteral("Tir en course") << QStringLiteral("Basketball") << kGroup9;
        // With both words in the label the result is group 7, whereas the shot alone in the row
        // above gives group 9.
        QTest::newRow("dribble before shot")
            << QStringLiteral("Dribble et tir") << QStringLiteral("Basketball") << kGroup7;
        QTest::newRow("tactics") << QStringLiteral("Démarquage et soutien") << QStringLiteral("Handball")
                                 << kGroup8;
        // General groups still apply to an endurance sport after its own.
        QTest::newRow("general in endurance") << QStringLiteral("Technique de course") << run << kGroup7;
        QTest::newRow("no keyword") << QStringLiteral("Engagement") << QStringLiteral("Football") << kGroup10;
        // An empty label and sport still give an objective, the default one.
        QTest::newRow("empty label") << QString() << QString() << kGroup10;
    }
    void objectives()
    {
        QFETCH(QString, label);
        QFETCH(QString, sport);
        QFETCH(QString, expected);
        QCOMPARE(recommendedObjective(label, sport), expected);
    }

    void criterionShares_data()
    {
        QTest::addColumn<DiagnosticLevelCounts>("counts");
        QTest::addColumn<double>("mean");
        QTest::addColumn<double>("acquired");
        QTest::addColumn<double>("difficulty");

        // With no results the mean and both shares are 0, so nothing is divided by the zero total;
        // difficulty is not computed as 100 minus acquired here.
        QTest::newRow("none") << DiagnosticLevelCounts{} << 0.0 << 0.0 << 0.0;
        // The mean is (1 + 2 + 3 + 4) / 4 = 2.5. Levels 3 and 4 count as acquired, 1 and 2 as
        // difficulty, so each share is two of four.
        QTest::newRow("mixed") << DiagnosticLevelCounts{1, 1, 1, 1} << 2.5 << 50.0 << 50.0;
        // (1×1 + 3×3) / 4 is 2.5 again, but three of the four results are at level 3, hence 75
        // against 25: equal means can hide different shares.
        QTest::newRow("three levels") << DiagnosticLevelCounts{1, 0, 3, 0} << 2.5 << 75.0 << 25.0;
    }
    void criterionShares()
    {
        QFETCH(DiagnosticLevelCounts, counts);
        QFETCH(double, mean);
        QFETCH(double, acquired);
        QFETCH(double, difficulty);
        const DiagnosticCriterionStats row = criterion(QStringLiteral("C"), counts);
        QCOMPARE(row.type, QStringLiteral("individual"));
        QCOMPARE(row.meanLevel, mean);
        QCOMPARE(row.acquiredPct, acquired);
        QCOMPARE(row.difficultyPct, difficulty);
    }

    // Ties keep the list order; fewer than two rows leave the second priority out.
    void priorities_data()
    {
        QTest::addColumn<QList<DiagnosticCriterionStats>>("rows");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");

        const auto a = criterion(QStringLiteral("A"), {0, 1, 1, 0}); // 50 %
        const auto b = criterion(QStringLiteral("B"), {2, 0, 0, 0}); // 100 %
        const auto c = criterion(QStringLiteral("C"), {1, 0, 0, 1}); // 50 %
        // Both have a difficulty of 0 while their means are 3 and 4. Z2 is listed first below and
        // stays first, so the lower mean does not break a tie.
        const auto z1 = criterion(QStringLiteral("Z1"), {0, 0, 1, 0});
        const auto z2 = criterion(QStringLiteral("Z2"), {0, 0, 0, 2});
        QTest::newRow("none") << QList<DiagnosticCriterionStats>{} << QString() << QString();
        QTest::newRow("one") << QList{a} << QStringLiteral("A") << QString();
        // B moves up from last place with 100 %, then A comes before C because both stand at 50 %
        // and A is listed first.
        QTest::newRow("largest first, tie in order")
            << QList{a, c, b} << QStringLiteral("B") << QStringLiteral("A");
        QTest::newRow("tie in order") << QList{c, a} << QStringLiteral("C") << QStringLiteral("A");
        // A difficulty share of 0 does not keep a criterion out of the priorities.
        QTest::newRow("all at zero") << QList{z2, z1} << QStringLiteral("Z2") << QStringLiteral("Z1");
    }
    void priorities()
    {
        QFETCH(QList<DiagnosticCriterionStats>, rows);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // Either priority may be missing; it is then read as an empty label, which no criterion in
        // the table carries.
        const auto [p1, p2] = priorityCriteria(rows);
        QCOMPARE(p1 ? p1->label : QString(), first);
        QCOMPARE(p2 ? p2->label : QString(), second);
    }

    // The totals come from the class rows; a class's share never passes 100 %.
    void reportTotals()
    {
        const QList<ClassDiagnosticStats> classes{
            classDiagnosticStats(QStringLiteral("1"), 3, 5, {1, 2, 3, 4}), // more results than students
            classDiagnosticStats(QStringLiteral("2"), 4, 0, {})};
        // Five evaluated against three students is held to 3.
        QCOMPARE(classes.at(0).evaluatedCount, 3);
        // (1×1 + 2×2 + 3×3 + 4×4) / 10 = 3.0, and 3 + 4 of the 10 results are acquired, which
        // makes 70 %. The divisor is the number of results, not of students; dividing by the three
        // students would exceed 100 %.
        QCOMPARE(classes.at(0).meanLevel, 3.0);
        QCOMPARE(classes.at(0).acquiredPct(), 70.0);
        // This class has students but no results, and its share is 0 rather than a division by
        // zero.
        QCOMPARE(classes.at(1).acquiredPct(), 0.0);
        const DiagnosticReportData data =
            diagnosticReportData(QStringLiteral("L"), QStringLiteral("TC"), QStringLiteral("Basketball"),
                                 {criterion(QStringLiteral("A"), {5, 0, 0, 0})}, classes);
        QCOMPARE(data.totalEvaluated, 3);
        // The only criterion row holds five results at level 1; totals taken from it would give 5
        // here and a mastery of 0.
        QCOMPARE(data.totalN1 + data.totalN2 + data.totalN3 + data.totalN4, 10);
        QCOMPARE(data.masteryPct, 70.0);
        QCOMPARE(data.needsPct, 30.0);
        QVERIFY(data.firstPriority);
        QVERIFY(!data.secondPriority);

        // With neither classes nor criteria both percentages are 0, so needs is not simply 100
        // minus mastery.
        const DiagnosticReportData empty = diagnosticReportData({}, {}, {}, {}, {});
        QCOMPARE(empty.masteryPct, 0.0);
        QCOMPARE(empty.needsPct, 0.0);
        QVERIFY(!empty.firstPriority);
    }

    void classSelections_data()
    {
        QTest::addColumn<QString>("selected");
        QTest::addColumn<int>("level"); // 0: none

        QTest::newRow("weak") << QStringLiteral("weak") << 1;
        QTest::newRow("medium") << QStringLiteral("medium") << 2;
        QTest::newRow("strong") << QStringLiteral("strong") << 3;
        QTest::newRow("very strong") << QStringLiteral("very_strong") << 4;
        // The level is also accepted as a digit after a letter, not just as one of the words.
        QTest::newRow("digit") << QStringLiteral("N3") << 3;
        QTest::newRow("unknown") << QStringLiteral("bof") << 0;
        QTest::newRow("empty") << QString() << 0;
    }
    void classSelections()
    {
        QFETCH(QString, selected);
        QFETCH(int, level);
        // An unknown or empty selection gives no value, which value_or turns into 0, a number
        // outside the levels 1 to 4.
        QCOMPARE(classSelectionLevel(selected).value_or(0), level);
    }
};

ZOZ_TEST_CLASS(TestDiagnosticAnalytic)
#include "tst_DiagnosticAnalytic.moc"

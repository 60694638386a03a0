/*
 * Checks the texts that present the grading of a routine at each of six school levels, and that
 * the numbers printed in them agree with each other and with the grading. Expected texts are
 * written out per level. The sheet tests then read the numbers back out of the strings with
 * leading() and add them up, so a wrong figure is caught even where text and table agree. The last
 * tests cover the catalogue filter and compare the maxima functions with what gradeGymRoutine
 * really awards.
 */
#include "domain/gymnastics/GymExecutionTexts.h"
#include "domain/gymnastics/GymGradingRulesSheet.h"
#include "domain/gymnastics/GymMaxima.h"
#include "domain/gymnastics/GymProgrammeSheet.h"
#include "domain/gymnastics/GymRoutineGrading.h"
#include "testkit/TestMain.h"

#include <QTest>

#include <optional>

using namespace zoz;
using namespace zoz::gymnastics;

// Lets the optional family be a column of a test table and be fetched from it. The macro has to
// stand outside any namespace, hence the full name, and before the first use of the type.
Q_DECLARE_METATYPE(std::optional<zoz::gymnastics::GymFamily>)

namespace {

// The number a text starts with, after an optional "/ ".
double leading(QString text)
{
    // Pills read "/ 6.00 pts" while row points read "6.00 pts". Dropping the prefix lets one
    // function read both.
    if (text.startsWith(QStringLiteral("/ ")))
        text = text.mid(2);
    return text.section(u' ', 0, 0).toDouble();
}

// Adds a row with one value for each level, so the caller must have declared a single text column
// before calling it. Tables with more columns write their rows themselves.
void addLevels()
{
    for (const char *level : {"1AC", "2AC", "3AC", "TC", "1BAC", "2BAC"})
        QTest::newRow(level) << QString::fromLatin1(level);
}

} // namespace

class TestGymLevelTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The execution texts print the level's own base and tiers: the lycée starts higher.
    void executionTexts_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("tiers");
        // The three collège levels share a base of 2 points and therefore one list of tiers. The
        // tiers are the whole base, three quarters, half, a quarter and nothing: 2.0, 1.5, 1.0,
        // 0.5, 0.0.
        const QString college = QStringLiteral("Parfaite (2.0), Bonne (1.5), Moyenne (1.0), Faible (0.5), "
                                               "Très faible (0.0)");
        for (const char *level : {"1AC", "2AC", "3AC"})
            QTest::newRow(level) << level << "Mode d'évaluation de l'Exécution (E / 2 pts)"
                                 << "2.0" << college;
        // From here on the base grows with the level and the tiers follow it: three quarters of 3
        // is 2.25, of 4 is 3.0 and of 5 is 3.75.
        QTest::newRow("TC")
            << "TC"
            << "Mode d'évaluation de l'Exécution (E / 3 pts)"
            << "3.0"
            << "Parfaite (3.0), Bonne (2.25), Moyenne (1.5), Faible (0.75), Très faible (0.0)";
        QTest::newRow("1BAC")
            << "1BAC"
            << "Mode d'évaluation de l'Exécution (E / 4 pts)"
            << "4.0"
            << "Parfaite (4.0), Bonne (3.0), Moyenne (2.0), Faible (1.0), Très faible (0.0)";
        QTest::newRow("2BAC")
            << "2BAC"
            << "Mode d'évaluation de l'Exécution (E / 5 pts)"
            << "5.0"
            << "Parfaite (5.0), Bonne (3.75), Moyenne (2.5), Faible (1.25), Très faible (0.0)";
    }
    void executionTexts()
    {
        QFETCH(QString, level);
        QFETCH(QString, title);
        QFETCH(QString, base);
        QFETCH(QString, tiers);
        using M = GymExecutionMode;
        QCOMPARE(gymExecutionCardTitle(level), title);
        // The base changes with the level but the four deductions do not, so they are part of the
        // fixed text here and not a column of the table.
        QCOMPARE(gymExecutionModeText(M::Analytic, level),
                 QStringLiteral("Départ à ") + base +
                     QStringLiteral(" pts avec déductions cumulées par faute : P (-0.1), M (-0.2), G (-0.3), "
                                    "C (-0.5)."));
        // The table holds the tiers without the closing full stop, which belongs to the sentence
        // and is added here.
        QCOMPARE(gymExecutionModeText(M::Global, level),
                 QStringLiteral("Sélection directe du palier d'exécution : ") + tiers + u'.');
        QCOMPARE(gymExecutionModeConfirmation(M::Global, level),
                 QStringLiteral("Mode Global activé (Appréciation par paliers sur ") + base +
                     QStringLiteral(" pts)"));
        QCOMPARE(gymExecutionModeConfirmation(M::Analytic, level),
                 QStringLiteral("Mode Analytique activé (Départ ") + base +
                     QStringLiteral(" pts avec déductions cumulées)"));
    }

    // Each row gives the complete set of texts for one level, written as they are shown. The
    // figures have to fit together, because the test adds them up: changing one card means
    // changing the totals that include it.
    void programmeGrid_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("programme");
        QTest::addColumn<QString>("chips");
        QTest::addColumn<QString>("difficulty");
        QTest::addColumn<QString>("composition");
        QTest::addColumn<QString>("families");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("execution");
        QTest::addColumn<QString>("motor");
        QTest::addColumn<QString>("behaviour");
        // The sums for 1AC: 3.00 + 3.00 make the 6.00 of difficulty, 1.50 + 4.5 make the 6.00 of
        // composition, and 6 + 6 + 2 make the motor mark of 14. With 3 for knowledge and 3 for
        // behaviour that is 20.
        QTest::newRow("1AC") << "1AC"
                             << "2009 (Collège)"
                             << "3 x A (1.00 pt) = 3.00 pts; 2 x B (1.50 pt) = 3.00 pts"
                             << "/ 6.00 pts"
                             << "/ 6.00 pts"
                             << "Exigences Spécifiques (/ 1.50 pt)"
                             << "Enchaînement & Rythme (/ 4.5 pts)"
                             << "/ 2.00 pts"
                             << "14.0 pts"
                             << "3.0 pts";
        QTest::newRow("2AC")
            << "2AC"
            << "2009 (Collège)"
            << "3 x A (0.75 pt) = 2.25 pts; 2 x B (1.00 pt) = 2.00 pts; 1 x C (1.75 pt) = 1.75 pts"
            << "/ 6.00 pts"
            << "/ 5.00 pts"
            << "Exigences Spécifiques (/ 1.50 pt)"
            << "Enchaînement & Rythme (/ 3.5 pts)"
            << "/ 2.00 pts"
            << "13.0 pts"
            << "4.0 pts";
        // The chips give 1.00 + 3.00 + 2.00 = 6.00. The motor mark is 6 + 4 + 2 = 12, so behaviour
        // rises to 5 to reach 20 with the 3 points of knowledge.
        QTest::newRow("3AC")
            << "3AC"
            << "2009 (Collège)"
            << "2 x A (0.50 pt) = 1.00 pts; 4 x B (0.75 pt) = 3.00 pts; 1 x C (2.00 pt) = 2.00 pts"
            << "/ 6.00 pts"
            << "/ 4.00 pts"
            << "Exigences Spécifiques (/ 1.50 pt)"
            << "Enchaînement & Rythme (/ 2.5 pts)"
            << "/ 2.00 pts"
            << "12.0 pts"
            << "5.0 pts";
        // The lycée rows replace the flow box by the series box. Families and series, 1.60 + 0.40,
        // make up the 2.00 of composition, and the motor mark is 7 + 2 + 3 = 12.
        QTest::newRow("TC")
            << "TC"
            << "2007 (Lycée)"
            << "2 x A (0.50 pt) = 1.00 pts; 3 x B (1.00 pt) = 3.00 pts; 2 x C (1.50 pt) = 3.00 pts"
            << "/ 7.00 pts"
            << "/ 2.00 pts"
            << "Exigences Spécifiques (/ 1.60 pt)"
            << "Série Acrobatique (/ 0.40 pt)"
            << "/ 3.00 pts"
            << "12.0 pts"
            << "5.0 pts";
        QTest::newRow("1BAC")
            << "1BAC"
            << "2007 (Lycée)"
            << "2 x B (0.50 pt) = 1.00 pts; 3 x C (1.00 pt) = 3.00 pts; 2 x D (1.50 pt) = 3.00 pts"
            << "/ 7.00 pts"
            << "/ 2.00 pts"
            << "Exigences Spécifiques (/ 1.60 pt)"
            << "Série Acrobatique (/ 0.40 pt)"
            << "/ 4.00 pts"
            << "13.0 pts"
            << "4.0 pts";
        // Difficulty and composition stay at 7 and 2 for the three lycée levels. Only execution
        // grows, so the motor mark goes from 12 to 13 to 14 while behaviour falls from 5 to 4 to
        // 3.
        QTest::newRow("2BAC")
            << "2BAC"
            << "2007 (Lycée)"
            << "2 x C (0.50 pt) = 1.00 pts; 3 x D (1.00 pt) = 3.00 pts; 2 x E (1.50 pt) = 3.00 pts"
            << "/ 7.00 pts"
            << "/ 2.00 pts"
            << "Exigences Spécifiques (/ 1.60 pt)"
            << "Série Acrobatique (/ 0.40 pt)"
            << "/ 5.00 pts"
            << "14.0 pts"
            << "3.0 pts";
    }
    // First compares each text with its column, then reads the numbers back from those texts and
    // checks the sums. By then the shown texts are known to equal the expected ones, so the sums
    // can be taken from the columns.
    void programmeGrid()
    {
        QFETCH(QString, level);
        QFETCH(QString, programme);
        QFETCH(QString, chips);
        QFETCH(QString, difficulty);
        QFETCH(QString, composition);
        QFETCH(QString, families);
        QFETCH(QString, second);
        QFETCH(QString, execution);
        QFETCH(QString, motor);
        QFETCH(QString, behaviour);
        const GymProgrammeSheet sheet = gymProgrammeSheet(QStringLiteral("Gymnastique au sol"), level);
        QCOMPARE(sheet.title, QStringLiteral("🤸 Programme Gymnique Officiel OP ") + programme);
        QCOMPARE(sheet.subtitle,
                 QStringLiteral("Gymnastique au sol · Niveau ") + level + QStringLiteral(" · Total 20 pts"));
        QStringList shown;
        // Each chip ends in its own subtotal, which is added up here to be held against the
        // difficulty pill.
        double chipsSum = 0;
        for (const GymRequiredChip &chip : sheet.chips) {
            shown << chip.text;
            // Takes what follows "= " and then its first word: "2 x B (1.50 pt) = 3.00 pts" gives
            // "3.00 pts" and then 3. A chip text without "= " would count as 0.
            chipsSum += chip.text.section(QStringLiteral("= "), 1).section(u' ', 0, 0).toDouble();
        }
        QCOMPARE(shown.join(QStringLiteral("; ")), chips);
        QCOMPARE(sheet.difficultyPill, difficulty);
        QCOMPARE(sheet.compositionPill, composition);
        QCOMPARE(sheet.families.title, families);
        QCOMPARE(sheet.flowOrSeries.title, second);
        QCOMPARE(sheet.executionPill, execution);
        QCOMPARE(sheet.motorPoints, motor);
        QCOMPARE(sheet.behaviourPoints, behaviour);
        // Knowledge is worth 3 points at each of the levels, so it has no column.
        QCOMPARE(sheet.knowledgePoints, QStringLiteral("3.0 pts"));
        // The cards add up: chips to the difficulty, the two boxes to the composition, the three
        // pills to the motor mark, and the summary to 20.
        QCOMPARE(chipsSum, leading(difficulty));
        // The box titles hold their maximum in brackets. For "Enchaînement & Rythme (/ 4.5 pts)"
        // the part after the bracket is "/ 4.5 pts)", and leading() makes 4.5 of it.
        QCOMPARE(leading(families.section(u'(', 1)) + leading(second.section(u'(', 1)), leading(composition));
        QCOMPARE(leading(difficulty) + leading(composition) + leading(execution), leading(motor));
        QCOMPARE(leading(motor) + leading(sheet.knowledgePoints) + leading(behaviour), 20.0);
        // The line repeats the figure of the execution pill with its two decimals: "/ 3.00 pts"
        // loses its first two characters and then everything after the number, which leaves
        // "3.00".
        QCOMPARE(sheet.executionLine, QStringLiteral("Mode analytique déductif : Note de départ ") +
                                          execution.mid(2).section(u' ', 0, 0) +
                                          QStringLiteral(" pts avec pénalités cumulatives :"));
        // The faults are the same at every level. The count is checked first because a failed
        // QCOMPARE leaves the function, so at(3) is not reached on a shorter list.
        QCOMPARE(sheet.faults.size(), 4);
        QCOMPARE(sheet.faults.at(0).deduction, QStringLiteral("-0.10 pt"));
        QCOMPARE(sheet.faults.at(3).deduction, QStringLiteral("-0.50 pt"));
    }

    // The number of required elements is the sum of the counts in brackets: 3 + 2 = 5 for 1AC, 3 +
    // 2 + 1 = 6 for 2AC and 7 for the others. The two pills of a row add up to 20.
    void gradingRules_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("motorPill");
        QTest::addColumn<QString>("required");
        // The points of the four motor rows in the order shown: required elements, families, flow
        // or series, execution. For TC they are 7.00, 1.60, 0.40 and 3.00, which make the 12.0 of
        // the pill.
        QTest::addColumn<QStringList>("points");
        QTest::addColumn<QString>("otherPill");
        QTest::addColumn<QString>("behaviour");
        QTest::newRow("1AC") << "1AC"
                             << "14.0 / 20 pts"
                             << "5 éléments requis (3x A à 1.00 pt, 2x B à 1.50 pt)"
                             << QStringList{"6.00 pts", "1.50 pt", "4.50 pts", "2.00 pts"} << "6.0 / 20 pts"
                             << "3.00 pts";
        QTest::newRow("2AC") << "2AC"
                             << "13.0 / 20 pts"
                             << "6 éléments requis (3x A à 0.75 pt, 2x B à 1.00 pt, 1x C à 1.75 pt)"
                             << QStringList{"6.00 pts", "1.50 pt", "3.50 pts", "2.00 pts"} << "7.0 / 20 pts"
                             << "4.00 pts";
        QTest::newRow("3AC") << "3AC"
                             << "12.0 / 20 pts"
                             << "7 éléments requis (2x A à 0.50 pt, 4x B à 0.75 pt, 1x C à 2.00 pt)"
                             << QStringList{"6.00 pts", "1.50 pt", "2.50 pts", "2.00 pts"} << "8.0 / 20 pts"
                             << "5.00 pts";
        QTest::newRow("TC") << "TC"
                            << "12.0 / 20 pts"
                            << "7 éléments requis (2x A à 0.50 pt, 3x B à 1.00 pt, 2x C à 1.50 pt)"
                            << QStringList{"7.00 pts", "1.60 pt", "0.40 pt", "3.00 pts"} << "8.0 / 20 pts"
                            << "5.00 pts";
        QTest::newRow("1BAC") << "1BAC"
                              << "13.0 / 20 pts"
                              << "7 éléments requis (2x B à 0.50 pt, 3x C à 1.00 pt, 2x D à 1.50 pt)"
                              << QStringList{"7.00 pts", "1.60 pt", "0.40 pt", "4.00 pts"} << "7.0 / 20 pts"
                              << "4.00 pts";
        QTest::newRow("2BAC") << "2BAC"
                              << "14.0 / 20 pts"
                              << "7 éléments requis (2x C à 0.50 pt, 3x D à 1.00 pt, 2x E à 1.50 pt)"
                              << QStringList{"7.00 pts", "1.60 pt", "0.40 pt", "5.00 pts"} << "6.0 / 20 pts"
                              << "3.00 pts";
    }
    void gradingRules()
    {
        QFETCH(QString, level);
        QFETCH(QString, motorPill);
        QFETCH(QString, required);
        QFETCH(QStringList, points);
        QFETCH(QString, otherPill);
        QFETCH(QString, behaviour);
        const GymGradingRulesSheet sheet = gymGradingRulesSheet(level);
        QCOMPARE(sheet.motorPill, motorPill);
        // Guards the fixed positions used below, since QCOMPARE returns from the test when it
        // fails.
        QCOMPARE(sheet.motorRows.size(), 4);
        QCOMPARE(sheet.motorRows.at(0).description, required);
        QStringList shown;
        double sum = 0;
        // Collects the texts and the total in one pass: the texts show a wrong or misplaced row,
        // the total shows a table that does not fit its pill.
        for (const GymRuleRow &row : sheet.motorRows) {
            shown << row.points;
            sum += leading(row.points);
        }
        QCOMPARE(shown, points);
        // The rows of each section add up to its pill.
        QCOMPARE(sum, leading(motorPill));
        QCOMPARE(sheet.otherPill, otherPill);
        // Knowledge comes first with the same 3 points for all levels, then behaviour, which
        // varies. For 1AC, 3 + 3 gives the 6 of the pill.
        QCOMPARE(sheet.otherRows.at(0).points, QStringLiteral("3.00 pts"));
        QCOMPARE(sheet.otherRows.at(1).points, behaviour);
        QCOMPARE(leading(sheet.otherRows.at(0).points) + leading(behaviour), leading(otherPill));
        // The base and the tier list are taken from the functions that supply them, so this checks
        // how the sentence is put together. The figures themselves are pinned by the tables of
        // this class.
        QCOMPARE(
            sheet.motorRows.at(3).description,
            QStringLiteral("Mode analytique : départ ") + gymShortDecimal(gymExecutionScoreMax(level)) +
                QStringLiteral(" pts avec déductions cumulatives P (-0.1), M (-0.2), G (-0.3), C (-0.5). "
                               "Ou Mode global (") +
                gymTierScale(level, false) + u')');
    }

    void programmeTitles_data()
    {
        QTest::addColumn<QString>("level");
        addLevels();
    }
    // Both dialogs name the same programme, and the lycée rows name the series, never the flow.
    void programmeTitles()
    {
        QFETCH(QString, level);
        // The level code alone decides between the two programmes, and the wording expected below
        // hangs on this one flag.
        const bool lycee = isLyceeLevelCode(level);
        const QString programme = lycee ? QStringLiteral("2007 (Lycée)") : QStringLiteral("2009 (Collège)");
        // The activity name is left empty because only the title is looked at, and the title does
        // not contain it.
        QVERIFY(gymProgrammeSheet(QString(), level).title.endsWith(programme));
        QCOMPARE(gymGradingRulesSheet(level).title,
                 QStringLiteral("Grille Officielle d'Évaluation Gymnique OP ") + programme);
        QCOMPARE(gymGradingRulesSheet(level).motorRows.at(2).title,
                 lycee ? QStringLiteral("Série Acrobatique (Bonus)")
                       : QStringLiteral("Enchaînement & Fluidité"));
        // The number of families times the points for each gives the maximum of the row: 4 x 0.40
        // = 1.60 for the lycée and 3 x 0.50 = 1.50 for the collège.
        QCOMPARE(gymGradingRulesSheet(level).motorRows.at(1).description,
                 QStringLiteral("Au moins ") + (lycee ? u'4' : u'3') +
                     QStringLiteral(" familles distinctes parmi les 8 familles gymniques (") +
                     (lycee ? QStringLiteral("0.40") : QStringLiteral("0.50")) +
                     QStringLiteral(" pt / famille validée)"));
    }

    // Query and family narrow the list together. The counts depend on the catalogue's wording, so
    // adding or renaming an element can change them.
    void catalogueFilter_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<std::optional<GymFamily>>("family");
        QTest::addColumn<int>("listed");
        // A typed empty optional, because a row's value must have exactly the type declared for
        // its column. For the same reason the families below are wrapped in std::optional.
        const std::optional<GymFamily> none;
        // An empty query with no family filters nothing, so the whole catalogue of 111 elements
        // comes back.
        QTest::newRow("everything") << "" << none << 111;
        // The cartwheels and the pirouettes ("roue" inside "pirouette").
        QTest::newRow("roue") << "roue" << none << 11;
        QTest::newRow("upper case") << "ROUE" << none << 11;
        // Six elements match "pont" in the whole catalogue. The next row keeps the same query and
        // adds a family, which leaves three.
        QTest::newRow("bridges anywhere") << "pont" << none << 6;
        QTest::newRow("bridges of the flexibility family")
            << "pont" << std::optional<GymFamily>(GymFamily::souplesse) << 3;
        QTest::newRow("family alone") << "" << std::optional<GymFamily>(GymFamily::souplesse) << 8;
        // The sub-group is not searched.
        QTest::newRow("group text") << "ceinture" << none << 0;
        // The short label is searched as well as the name, and this one is specific enough to
        // leave a single element.
        QTest::newRow("short label") << "Pont-1jv" << none << 1;
    }
    void catalogueFilter()
    {
        QFETCH(QString, query);
        QFETCH(std::optional<GymFamily>, family);
        QFETCH(int, listed);
        const QList<const GymElement *> matches = gymCatalogueMatches(query, family);
        QCOMPARE(matches.size(), listed);
        // The count alone would not notice an element of the wrong family, so each match is
        // checked. Without a family the condition holds for all of them.
        for (const GymElement *element : matches)
            QVERIFY(!family || element->family == *family);
    }

    void requirementFigures_data()
    {
        QTest::addColumn<QString>("level");
        addLevels();
    }
    // The figures the texts print are those the grading uses.
    void requirementFigures()
    {
        QFETCH(QString, level);
        // A routine that covers all the families and has its series validated, so both parts
        // should reach their maximum.
        GymRoutinePerformance all;
        all.level = level;
        all.families = QList<GymFamily>(std::begin(kGymFamilies), std::end(kGymFamilies));
        all.seriesValidated = true;
        const GymRoutineScore score = gradeGymRoutine(all);
        // This also checks the ceiling: at 1AC eight families at 0.50 each would give 4.00, but
        // the score has to stop at 1.50.
        QCOMPARE(score.familiesScore, gymFamiliesScoreMax(level));
        QCOMPARE(score.seriesBonus, gymSeriesBonusMax(level));
        GymRoutinePerformance one = all;
        // With a single family the score is below the ceiling, so it must equal the points for one
        // family. Which family is taken makes no difference to the expected value.
        one.families = {GymFamily::force};
        QCOMPARE(gradeGymRoutine(one).familiesScore, gymFamilyPoints(level));
        // The three parts make up the requirements. At 1AC that is 1.50 for families, nothing for
        // a series and 4.5 for flow, 6 in all; at TC it is 1.60 + 0.40 + 0, which is 2.
        QCOMPARE(gymFamiliesScoreMax(level) + gymSeriesBonusMax(level) + gymFlowScoreMax(level),
                 gymRequirementsScoreMax(level));
    }
};

ZOZ_TEST_CLASS(TestGymLevelTexts)
#include "tst_GymLevelTexts.moc"

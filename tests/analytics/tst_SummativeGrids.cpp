/*
 * Builds summative evaluation workbooks from hand-made inputs, reads them back as JSON and
 * compares the texts, cell types, colours, merges and widths. Each grid test fills a
 * SummativeExportInputs, passes it to buildSummativeGrid and looks up the written file through
 * readGrid, with one sheet layout for gymnastics, one for endurance and one for criteria-based
 * sports. Rows and columns count from zero in these lookups, while merged ranges use sheet names,
 * so row 4 here is the row of A5. The clock is fixed because file names and the header line carry
 * the date. The last two tests call the criterion filters and the family tally directly, without a
 * workbook.
 */
#include "GridReader.h"
#include "domain/diagnostic/DiagnosticEvalState.h"
#include "export_kit/ExportPaths.h"
#include "platform/Clock.h"
#include "analytics/EvaluationGridExcelBuilder.h"
#include "domain/gymnastics/FamilyMasteryTally.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QFileInfo>
#include <QTest>

using namespace zoz;
using reports::EvaluationGridExcelBuilder;
using reports::SummativeExportInputs;

namespace {

// The number is ten times the id, so that a column showing the id or the position by mistake is
// caught: student 1 must read 10, not 1.
data::StudentRecord student(qint64 id, const QString &name, const QString &gender = QStringLiteral("M"),
                            bool exempted = false)
{
    data::StudentRecord s;
    s.id = id;
    s.name = name;
    s.gender = gender;
    s.isExempted = exempted;
    s.massarCode = QStringLiteral("J1300") + QString::number(id);
    // Student 2 gets no number. The grid then shows 2 in that column, where a number of its own
    // would have been 20.
    if (id != 2)
        s.numero = QString::number(id * 10);
    return s;
}

// Handball: a collective criterion (id 1, two sub-criteria, one without label) sorted after an
// individual criterion without sub-criteria (id 5); student 3 is exempted, student 4 recorded
// nothing, student 2's name starts with "=".
SummativeExportInputs handball()
{
    SummativeExportInputs in;
    in.className = QStringLiteral("3AC/2");
    in.level = QStringLiteral("3AC");
    in.activity = QStringLiteral("Handball");
    in.family = assessment::SportFamily::criteria;
    // The lower-case f of student 2 must come out as F in the gender column.
    in.students = {student(1, QStringLiteral("Amine Alaoui")), student(2, QStringLiteral("=SUM(A1:A2)"), "f"),
                   student(3, QStringLiteral("Omar Idrissi"), "M", true),
                   student(4, QStringLiteral("Nora Tazi"), "F")};
    // The collective criterion comes first here and has the lower id, yet the grid must show Tir
    // first. This proves that the type decides the column order, not the input order or the id.
    in.criteria = {{1, QStringLiteral("Jeu collectif"), QStringLiteral("collective"), 6},
                   {5, QStringLiteral("Tir"), QStringLiteral("individual"), 6}};
    // The fields are the sub-criterion's id, its criterion's id, the label, the points and the
    // level. Level 4 of criterion 1 is therefore sub-criterion 12, and its empty label becomes the
    // header "S-Crit 2" from its place within the criterion.
    in.subCriteria = {{11, 1, QStringLiteral("Passif"), 2, 1}, {12, 1, QString(), 6, 4}};
    // A key joins the student id and the sub-criterion id, so 1_12 is student 1 on sub-criterion
    // 12. These points agree with the levels chosen below, so both sources lead to the same X.
    in.criterionPoints = {{QStringLiteral("1_12"), 6}, {QStringLiteral("2_11"), 2}};
    // Keyed by criterion id: criterion 5 at level 3 for student 1. Student 2's entry under 12,
    // a sub-criterion id, is of the wrong key space and must not mark anything.
    in.chosenLevels = {{1, {{1, 4}, {5, 3}}}, {2, {{1, 1}, {12, 4}}}};
    in.individualMarks = {{1, 6}, {2, 3}, {3, 0}, {4, 0}};
    in.collectiveMarks = {{1, 6}, {2, 2}, {3, 0}, {4, 0}};
    // Each motor mark is the sum of the two marks above: 6 + 6 = 12 for student 1 and 3 + 2 = 5
    // for student 2. The zeros of students 3 and 4 are there to show that they do not pull the
    // class mean down.
    in.motorMarks = {{1, 12}, {2, 5}, {3, 0}, {4, 0}};
    return in;
}

// Returns the path of a finished export. A failed one only logs its error here, and the path is
// returned all the same, so it is the caller's checks on the name or the content that fail the
// test.
QString write(const exportkit::ExportResult &result)
{
    if (!result.ok())
        qWarning("%s", qPrintable(result.error));
    return result.path;
}

} // namespace

// Qt Test runs init and cleanup around every test function, and around every row of its data
// table, so each run starts with a new profile and the same fixed date.
class TestSummativeGrids : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        // The expected file names and the header line contain 2027-05-14, so the clock must be set
        // before a grid is built.
        platform::Clock::setFixed(QDateTime(QDate(2027, 5, 14), QTime(9, 0)));
    }
    void cleanup()
    {
        // The clock is set through a static call and is shared by the whole process, so the fixed
        // date is taken back here with a null QDateTime instead of staying on after the test.
        platform::Clock::setFixed(QDateTime());
        m_profile.reset();
    }

    void criteriaGrid()
    {
        const QString path = write(EvaluationGridExcelBuilder::buildSummativeGrid(handball()));
        // The slash of class 3AC/2 cannot stay in a file name and becomes an underscore. The
        // header line inside the sheet, checked below, keeps the slash.
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Test_Bilan_Handball_3AC_2_2027-05-14.xlsx"));
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(path));
        const QJsonObject grid = readGrid(path);
        QCOMPARE(grid.value("sheets").toArray(), QJsonArray{"Test Bilan Sommatif"});
        // 4 identity + 1 (criterion 5) + 2 (criterion 1) + 5 closing columns.
        QCOMPARE(gridTexts(grid, 4),
                 (QStringList{"N°", "Code Massar", "Nom et Prénom", "Genre", "Tir (Indiv.)",
                              "Jeu collectif (Coll.)", "", "Note Habileté", "Note Coll. / Perf.",
                              "Note Motrice (/12)", "Niveau", "Statut"}));
        // The second header row names the sub-criteria. Tir has none and repeats its own label
        // there, which is why its column is not merged downwards.
        QCOMPARE(gridTexts(grid, 5).mid(4, 3), (QStringList{"Tir", "Passif", "S-Crit 2"}));
        QCOMPARE(gridTexts(grid, 1).first(),
                 QStringLiteral("GRILLE D'ÉVALUATION DU TEST BILAN (SOMMATIF) — EPS (Handball)"));
        QCOMPARE(gridTexts(grid, 2).first(),
                 QStringLiteral(
                     "Classe : 3AC/2 | Activité : Handball | Niveau : 3AC (Barème Moteur : /12) | Date : "
                     "2027-05-14"));
        const QJsonArray merged = grid.value("merged").toArray();
        // The sampled columns without sub-criteria span both header rows, F5:G5 spans the two
        // sub-criteria of criterion 1, and A12:B12 holds the title of the summary row. The range
        // is passed as the message too, so a failure names the missing merge.
        for (const char *range : {"A5:A6", "B5:B6", "C5:C6", "D5:D6", "F5:G5", "H5:H6", "L5:L6", "A12:B12"})
            QVERIFY2(merged.contains(QString::fromLatin1(range)), range);
        QVERIFY(!merged.contains(QStringLiteral("E5:E6")));
        // Only the end of the colour is compared, so whatever precedes the six hex digits is left
        // open.
        QVERIFY(gridCell(grid, 4, 0).at(2).toString().endsWith(QStringLiteral("047857")));
        QVERIFY(gridCell(grid, 5, 5).at(2).toString().endsWith(QStringLiteral("059669")));

        // Criterion 5 has no sub-criteria, so its single cell shows the chosen level as N3.
        // Criterion 1 is at level 4, which puts the X under its second sub-criterion. The three
        // marks follow, 6, 6 and 12, then the overall level and the status.
        QCOMPARE(gridTexts(grid, 6), (QStringList{"10", "J13001", "Amine Alaoui", "M", "N3", "", "X", "6",
                                                  "6", "12", "N4", "Évalué(e)"}));
        QCOMPARE(gridCell(grid, 6, 9).at(1).toString(), QStringLiteral("n")); // marks are numbers
        // The student number is written as text even though it is all digits, unlike the marks.
        QCOMPARE(gridCell(grid, 6, 0).at(1).toString(), QStringLiteral("s"));
        // A name starting with "=" stays a text; no X from the sub-criterion key space.
        QCOMPARE(gridTexts(grid, 7), (QStringList{"2", "J13002", "=SUM(A1:A2)", "F", "-", "X", "", "3", "2",
                                                  "5", "N1", "Évalué(e)"}));
        QCOMPARE(gridCell(grid, 7, 2).at(1).toString(), QStringLiteral("s"));
        QVERIFY(
            gridCell(grid, 7, 0).at(2).toString().endsWith(QStringLiteral("F8FAFC"))); // the second student
        QVERIFY(gridCell(grid, 6, 0).at(2).toString().endsWith(QStringLiteral("FFFFFF")));
        // An exemption replaces the criterion cells with DISP and the marks and level with dashes.
        // The zero marks given in the input must not appear.
        QCOMPARE(gridTexts(grid, 8), (QStringList{"30", "J13003", "Omar Idrissi", "M", "DISP", "DISP", "DISP",
                                                  "-", "-", "-", "-", "Dispensé(e)"}));
        QVERIFY(gridCell(grid, 6, 9).at(3).toBool()); // bold motor mark
        // The exempted student and the one who recorded nothing stay out: (12 + 5) / 2.
        QCOMPARE(gridTexts(grid, 11).mid(0, 5),
                 (QStringList{"SYNTHÈSE BILAN", "", "Effectif : 4", "Évalués : 2",
                              "Moyenne Motrice : 8.50 / 12 pts"}));
        QVERIFY(gridCell(grid, 11, 0).at(2).toString().endsWith(QStringLiteral("D1FAE5")));
    }

    void criteriaGridPerformance()
    {
        // Reuses the handball input so that only the effects of the athletics family show: a
        // Performance column ahead of the criteria, and the suffixes (Processus) and (Produit) in
        // place of (Indiv.) and (Coll.).
        SummativeExportInputs in = handball();
        in.activity = QStringLiteral("Saut en longueur");
        in.family = assessment::SportFamily::athletics;
        in.performances = QMap<qint64, QString>{{1, QStringLiteral("4.35")}};
        const QJsonObject grid = readGrid(write(EvaluationGridExcelBuilder::buildSummativeGrid(in)));
        QCOMPARE(gridTexts(grid, 4).mid(4, 3),
                 (QStringList{"Performance", "Tir (Processus)", "Jeu collectif (Produit)"}));
        QCOMPARE(gridTexts(grid, 6).at(4), QStringLiteral("4.35"));
        // Student 2 has no entry in the performances map, and the cell shows a dash instead of
        // staying empty.
        QCOMPARE(gridTexts(grid, 7).at(4), QStringLiteral("-"));
    }

    void gymGrid_data()
    {
        // The level decides the maximum printed in the header for the sequence part and the
        // programme named in the title. The other four headers are the same for both rows.
        QTest::addColumn<QString>("level");
        QTest::addColumn<QStringList>("headers");
        QTest::addColumn<QString>("programme");
        QTest::newRow("2AC") << "2AC"
                             << QStringList{"Enchaînement (/3.5)", "Exécution (E/2.0)",
                                            "Note Motrice (/13.0)", "Connaissances (/3.0)",
                                            "Comportement (/4.0)"}
                             << "2009 (Collège)";
        QTest::newRow("1BAC") << "1BAC"
                              << QStringList{"Enchaînement (/0.0)", "Exécution (E/2.0)",
                                             "Note Motrice (/13.0)", "Connaissances (/3.0)",
                                             "Comportement (/4.0)"}
                              << "2007 (Lycée)";
    }
    void gymGrid()
    {
        QFETCH(QString, level);
        QFETCH(QStringList, headers);
        QFETCH(QString, programme);
        SummativeExportInputs in;
        in.className = QStringLiteral("Gym:A");
        in.level = level;
        in.activity = QStringLiteral("Gymnastique au sol");
        in.family = assessment::SportFamily::gymnastics;
        in.students = {student(1, QStringLiteral("Amine Alaoui")), student(2, QStringLiteral("Sara"), "F"),
                       student(3, QStringLiteral("Omar Idrissi"), "M", true)};
        // The four partial scores add up to 5 + 1.5 + 1 + 1.5 = 9, while the total is set to 10.4.
        // The grid must therefore show the stored total and not a sum of its own.
        data::GymRoutineEval routine;
        routine.performedElementIds = {QStringLiteral("roulade_avant"), QStringLiteral("ATR")};
        routine.difficultyScore = 5;
        routine.specificFamiliesScore = 1.5;
        routine.flowScore = 1;
        routine.executionScore = 1.5;
        routine.totalMotorScore = 10.4;
        // Student 3 has a routine but is exempted, so the row must still read DISP. Student 2 has
        // no routine at all.
        in.gymResults = {{1, routine}, {3, routine}};
        // The values are knowledge, behaviour and the mark out of 20, which here is 10.4 + 2.5 + 3
        // = 15.9.
        in.finalMarks = {{1, {2.5, 3, 15.9}}};
        const QString path = write(EvaluationGridExcelBuilder::buildSummativeGrid(in));
        // The colon of Gym:A becomes an underscore in the file name, just as the slash does in the
        // criteria grid.
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Bilan_Gymnastique_Gym_A_2027-05-14.xlsx"));
        QVERIFY(path.contains(QStringLiteral("/Gymnastique au sol/"))); // the cycle's folder
        const QJsonObject grid = readGrid(path);
        QCOMPARE(grid.value("sheets").toArray(), QJsonArray{"Gymnastique Sommative"});
        QVERIFY(gridTexts(grid, 1).first().endsWith(QStringLiteral("(OP ") + programme + u')'));
        // This grid has a single header row, so students start at row 5, one row earlier than in
        // the other two layouts.
        const QStringList head = gridTexts(grid, 4);
        QCOMPARE(head.size(), 14);
        QCOMPARE(head.mid(7, 5), headers);
        QCOMPARE(head.at(12), QStringLiteral("Note Finale (/20.0)"));
        // The mark out of 20 is the synthesis's, with its two other parts.
        QCOMPARE(gridTexts(grid, 5).mid(4),
                 (QStringList{"roulade_avant ➔ ATR", "5", "1.5", "1", "1.5", "10.4", "2.5", "3", "15.9",
                              level == QLatin1String("2AC") ? "N4 (Confirmé)" : "N4 (Confirmé)"}));
        // Without a routine the partial scores and the final mark are dashes, yet the level column
        // still shows N1 (Faible).
        QCOMPARE(gridTexts(grid, 6).mid(4),
                 (QStringList{"Non évalué", "-", "-", "-", "-", "-", "-", "-", "-", "N1 (Faible)"}));
        QCOMPARE(gridTexts(grid, 7).mid(4),
                 (QStringList{"DISP", "-", "-", "-", "-", "-", "-", "-", "DISP", "Dispensé"}));
        QCOMPARE(gridTexts(grid, 8).at(0), QStringLiteral("MOYENNE"));
        // Only student 1 counts as evaluated: student 2 has no routine and student 3 is exempted.
        // The class mean is therefore the single mark, 15.9.
        QCOMPARE(gridTexts(grid, 8).at(2), QStringLiteral("Moyenne de la classe (1 élèves évalués)"));
        QCOMPARE(gridCell(grid, 8, 12).at(0).toDouble(), 15.9);
        const QJsonArray merged = grid.value("merged").toArray();
        // The label of the mean row covers C to L, which leaves column M, index 12, for the mean
        // itself under the final mark.
        QVERIFY(merged.contains(QStringLiteral("A9:B9")) && merged.contains(QStringLiteral("C9:L9")));
        // The writer adds its cell padding to a width.
        QCOMPARE(int(grid.value("widths").toObject().value("E").toDouble()), 28);
        QCOMPARE(int(grid.value("widths").toObject().value("M").toDouble()), 16);
    }

    void gymGridWithoutRoutines()
    {
        SummativeExportInputs in;
        in.className = QStringLiteral("1AC-1");
        in.level = QStringLiteral("1AC");
        in.family = assessment::SportFamily::gymnastics;
        in.students = {student(1, QStringLiteral("Amine"))};
        const QJsonObject grid = readGrid(write(EvaluationGridExcelBuilder::buildSummativeGrid(in)));
        // Five rows of title and headers plus one student make six. A mean row would be the
        // seventh, and it is left out when nobody was evaluated.
        QCOMPARE(grid.value("rows").toArray().size(), 6); // no MOYENNE row
    }

    void enduranceGrid()
    {
        SummativeExportInputs in;
        in.className = QStringLiteral("TC-4");
        in.level = QStringLiteral("TC");
        in.activity = QStringLiteral("Course de durée");
        in.family = assessment::SportFamily::endurance;
        in.students = {student(1, QStringLiteral("Amine Alaoui")), student(2, QStringLiteral("Sara"), "F"),
                       student(3, QStringLiteral("Omar"), "M", true),
                       student(4, QStringLiteral("Nora"), "F")};
        in.criteria = {{1, QStringLiteral("Stratégie de course"), QStringLiteral("individual"), 2},
                       {2, QStringLiteral("Engagement"), QStringLiteral("individual"), 2},
                       {3, QStringLiteral("Régularité"), QStringLiteral("individual"), 2}};
        // Only Engagement gets sub-criteria, so its two levels need two columns under one merged
        // header, P5:Q5.
        in.subCriteria = {{21, 2, QStringLiteral("Faible"), 1, 1}, {22, 2, QStringLiteral("Fort"), 2, 4}};
        // No levels are chosen in this test, so the X under Fort comes from these points alone.
        in.criterionPoints = {{QStringLiteral("1_22"), 2}};
        endurance::CourseDureeConfig config;
        // The grid needs as many lap columns as the longer run, here 6. Girls run 4 laps, and
        // their last two lap cells show dashes.
        config.lapsBoys = 6;
        config.lapsGirls = 4;
        in.enduranceConfig = config;
        endurance::CourseDureeEval run;
        run.totalTimeSeconds = 240;
        // The laps cover the time format, which rounds to tenths and drops a zero tenth: 40.5
        // gives 00:40.5, 39.97 gives 00:40 and 39.53 gives 00:39.5.
        run.lapTimes = {40, 40.5, 39.97, 40, 40, 39.53};
        run.regularityScore = 3;
        run.regularityDiffSec = 1;
        run.stopsCount = 2;
        endurance::CourseDureeEval girl;
        girl.totalTimeSeconds = 200;
        girl.lapTimes = {50, 50, 50, 50};
        girl.stopsCount = 6;
        in.enduranceResults = {{1, run}, {2, girl}};
        in.performances = QMap<qint64, QString>{{1, QStringLiteral("4:00")}, {2, QStringLiteral("3:20")}};
        // In this layout the individual marks fill Note Produit and the collective marks fill Note
        // Processus, as 5 and 7 for student 1 show.
        in.individualMarks = {{1, 5}, {2, 4}, {3, 0}, {4, 0}};
        in.collectiveMarks = {{1, 7}, {2, 0}, {3, 0}, {4, 0}};
        in.motorMarks = {{1, 12}, {2, 4}, {3, 0}, {4, 0}};
        const QString path = write(EvaluationGridExcelBuilder::buildSummativeGrid(in));
        QCOMPARE(QFileInfo(path).fileName(),
                 QStringLiteral("Test_Bilan_Course de durée_TC-4_2027-05-14.xlsx"));
        const QJsonObject grid = readGrid(path);
        QCOMPARE(grid.value("sheets").toArray(), QJsonArray{"Bilan Course en Durée"});
        // Q = 2 (only "Engagement"; strategy and the run's own regularity are left out), K = 6.
        const QStringList head = gridTexts(grid, 4);
        // The 13 fixed columns are 4 for identity, 3 for the result, 2 for speed and regularity
        // and 4 closing ones. Laps therefore take indexes 7 to 12 and Engagement takes 15 and 16.
        QCOMPARE(head.size(), 2 + 6 + 13);
        QCOMPARE(head.mid(4, 3), (QStringList{"Performance", "Note Produit", "Arrêts"}));
        QCOMPARE(head.at(7), QStringLiteral("Tour 1"));
        QCOMPARE(head.at(12), QStringLiteral("Tour 6"));
        QCOMPARE(head.mid(13, 3), (QStringList{"Vitesse Moy.", "Régularité & Allure", "Engagement"}));
        QCOMPARE(head.mid(17), (QStringList{"Note Processus", "Note Motrice (/12)", "Niveau", "Statut"}));
        QCOMPARE(gridTexts(grid, 5).mid(13, 5),
                 (QStringList{"km/h", "Profil coureur", "Faible", "Fort", "Reg + Arr + Supp"}));
        QVERIFY(grid.value("merged").toArray().contains(QStringLiteral("P5:Q5")));
        QCOMPARE(gridTexts(grid, 6).mid(4),
                 (QStringList{"4:00", "5", "2 (2.0 pts)", "00:40", "00:40.5", "00:40", "00:40", "00:40",
                              "00:39.5", "15", "3.0 pts (±1.0s)", "", "X", "7", "12", "N4", "Évalué(e)"}));
        QCOMPARE(gridCell(grid, 6, 13).at(1).toString(), QStringLiteral("n"));
        // The speed depends on the runner. 10.8 km/h over 200 seconds is 600 metres, while the
        // boy's 15 km/h over 240 seconds is 1000 metres. Six stops bring the points for stops down
        // to 0.0, where two stops gave 2.0.
        QCOMPARE(gridTexts(grid, 7).mid(6, 8),
                 (QStringList{"6 (0.0 pts)", "00:50", "00:50", "00:50", "00:50", "-", "-", "10.8"}));
        // For an exempted student only the two Engagement cells read DISP. The measured values and
        // the marks are dashes.
        QCOMPARE(gridTexts(grid, 8).mid(4), (QStringList{"-", "-", "-", "-", "-", "-", "-", "-", "-", "-",
                                                         "-", "DISP", "DISP", "-", "-", "-", "Dispensé(e)"}));
        QCOMPARE(gridTexts(grid, 9).at(20), QStringLiteral("Non noté"));
        QVERIFY(
            gridCell(grid, 6, 0).at(2).toString().endsWith(QStringLiteral("F8FAFC"))); // the first student
        // Nora has nothing recorded: not evaluated. (12 + 4) / 2.
        QCOMPARE(gridTexts(grid, 11).mid(0, 5),
                 (QStringList{"SYNTHÈSE BILAN COURSE EN DURÉE", "", "Effectif : 4", "Évalués : 2",
                              "Moyenne Motrice : 8.00 / 12 pts"}));
    }

    void criterionFilters_data()
    {
        // The two filters are independent. The endurance filter accepts Engagement even when it is
        // collective, so it goes by the label, while the process filter also needs the individual
        // type. Strategy and pace mastery fail both.
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("enduranceGrid");
        QTest::addColumn<bool>("individualProcess");
        QTest::newRow("engagement") << "Engagement"
                                    << "individual" << true << true;
        QTest::newRow("strategy") << "Stratégie de course"
                                  << "individual" << false << false;
        QTest::newRow("mastery") << "Maîtrise de l'allure"
                                 << "individual" << false << false;
        QTest::newRow("team play") << "Jeu collectif"
                                   << "individual" << false << true;
        QTest::newRow("collective") << "Engagement"
                                    << "collective" << true << false;
    }
    void criterionFilters()
    {
        QFETCH(QString, label);
        QFETCH(QString, type);
        QFETCH(bool, enduranceGrid);
        QFETCH(bool, individualProcess);
        QCOMPARE(EvaluationGridExcelBuilder::isEnduranceGridCriterion({1, label, type, 2}), enduranceGrid);
        QCOMPARE(EvaluationGridExcelBuilder::isIndividualProcessCriterion({1, label, type}),
                 individualProcess);
    }

    void weakestFamily()
    {
        // Ratings arrive in mixed order and some are empty. An empty rating must neither create a
        // family, as for Attitude, nor count in a mean: counted as zero, it would make Rotation 4
        // / 5 = 0.80 instead of 1.00.
        gymnastics::FamilyMasteryTally tally;
        tally.tallyFamilyMastery(QStringLiteral("Roulement"), data::MasteryLevel::N1);
        tally.tallyFamilyMastery(QStringLiteral("Rotation"), data::MasteryLevel::N1);
        tally.tallyFamilyMastery(QStringLiteral("Roulement"), data::MasteryLevel::N2);
        tally.tallyFamilyMastery(QStringLiteral("Attitude"), std::nullopt);
        for (int i = 0; i < 3; ++i)
            tally.tallyFamilyMastery(QStringLiteral("Rotation"), data::MasteryLevel::N1);
        tally.tallyFamilyMastery(QStringLiteral("Rotation"), std::nullopt);
        // Roulement 3 / 2 = 1.5; Rotation (1 + 1 + 1 + 1) / 4 = 1.0.
        QCOMPARE(tally.pickWeakestFamily(), QStringLiteral("Rotation (1.00/3)"));
        QCOMPARE(tally.entries().size(), 2);
        // A tally without ratings has no mean to compare and answers with a dash.
        QCOMPARE(gymnastics::FamilyMasteryTally().pickWeakestFamily(), QStringLiteral("-"));
    }
};

// The class has Q_OBJECT and is declared in a .cpp file, so the .moc file must be included after
// it.
ZOZ_TEST_CLASS(TestSummativeGrids)
#include "tst_SummativeGrids.moc"

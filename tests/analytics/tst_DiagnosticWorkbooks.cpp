/*
 * Builds diagnostic workbooks from data made in memory and checks the cells, merged ranges and
 * sheet names read back from the files. The tests start from one basketball class of three
 * students and change the fields their case needs, such as the family, runs or gymnastics
 * masteries. Two of them go through the general grid builder, which picks the layout by family,
 * while the others call one layout's builder directly. File names carry the date, so the clock is
 * fixed before each test, after the temporary profile is set up.
 */
#include "GridReader.h"
#include "domain/diagnostic/DiagnosticEvalState.h"
#include "export_kit/ExportPaths.h"
#include "platform/Clock.h"
#include "analytics/DiagnosticWorkbooks.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QFileInfo>
#include <QTest>

using namespace zoz;
using reports::DiagnosticSheetData;

namespace {

// Student 3 gets no number, so that the grid has to fall back on the position in the list. The
// Massar code is derived from the id, for example "M1".
data::StudentRecord student(qint64 id, const QString &name, const QString &gender = QStringLiteral("M"))
{
    data::StudentRecord s;
    s.id = id;
    s.name = name;
    s.gender = gender;
    if (id != 3)
        s.numero = QString::number(id);
    s.massarCode = QStringLiteral("M%1").arg(id);
    return s;
}

// The screen's default test: two criteria of four descriptors each, on a basketball class.
DiagnosticSheetData basketball()
{
    DiagnosticSheetData in;
    in.className = QStringLiteral("TC-3");
    in.sportName = QStringLiteral("Basketball");
    in.students = {student(1, QStringLiteral("Amine")), student(2, QStringLiteral("Salma"), "F"),
                   student(3, QStringLiteral("Omar"))};
    // The selection keys below join a student id and a descriptor id, so "1_7" is descriptor 7 for
    // student 1. They only make sense with the default sub-criteria set here.
    in.criteria = diagnostic::defaultDiagnosticCriteria();
    in.subCriteria = diagnostic::defaultDiagnosticSubCriteria();
    // Amine: "medium" on descriptor 2 (level 2) and "strong" on descriptor 7 (level 3);
    // Salma: "strong" on descriptor 2, which also marks descriptor 3 (practice level 3).
    in.selections = {{QStringLiteral("1_2"), QStringLiteral("medium")},
                     {QStringLiteral("1_7"), QStringLiteral("strong")},
                     {QStringLiteral("2_2"), QStringLiteral("strong")}};
    // The levels are computed from the selections, so this has to come after them. A test that
    // swaps the criteria afterwards must also replace the levels, since nothing recomputes them.
    in.subCriterionLevels = diagnostic::studentSubCriterionLevels(in.selections);
    return in;
}

// A failed build logs its error and still hands back the path, so the reason stands in the test
// output ahead of the checks that then fail.
QString written(const exportkit::ExportResult &result)
{
    if (!result)
        qWarning("%s", qPrintable(result.error));
    return result.path;
}

// Row and column count from 0, while merged ranges use sheet names: row 3 and column 4 here are
// cell E4 there. In the result, index 0 is the value and index 1 its type, "n" for a number and
// "s" for text.
QJsonArray cell(const QJsonObject &grid, int row, int column)
{
    return gridCell(grid, row, column);
}

} // namespace

// The profile is rebuilt around each test function and data row, because Qt Test calls init() and
// cleanup() for each of them.
class TestDiagnosticWorkbooks : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        platform::Clock::setFixed(QDateTime(QDate(2027, 10, 4), QTime(10, 0)));
    }
    void cleanup()
    {
        // The clock is shared by the whole process, so the fixed time is replaced before the next
        // test.
        platform::Clock::setFixed(QDateTime());
        m_profile.reset();
    }

    void criteriaGrid()
    {
        const QString path = written(reports::buildDiagnosticCriteriaWorkbook(basketball()));
        QCOMPARE(QFileInfo(path).fileName(),
                 QStringLiteral("Test_Diagnostique_Basketball_TC-3_2027-10-04.xlsx"));
        QVERIFY(path.contains(QStringLiteral("TC-3")));
        const QJsonObject grid = readGrid(path);
        QCOMPARE(grid.value("sheets").toArray(), QJsonArray{"Test Diagnostique"});
        QVERIFY(gridTexts(grid, 1).first().startsWith(
            QStringLiteral("GRILLE D'ÉVALUATION DU TEST DIAGNOSTIQUE — EPS (Basketball)")));
        QCOMPARE(gridTexts(grid, 2).first(),
                 QStringLiteral("Classe : TC-3 | Activité : Basketball | Niveau : TC | Date : 2027-10-04"));
        const QStringList header = gridTexts(grid, 3);
        // 4 identity columns, 2 criteria of 4 descriptors and 4 result columns make 16.
        QCOMPARE(header.size(), 16);
        QCOMPARE(header.mid(0, 4), (QStringList{"N°", "Code Massar", "Nom et Prénom", "Genre"}));
        QCOMPARE(header.at(4), QStringLiteral("Maîtrise Technique & Motrice (Indiv.)"));
        // A criterion's name stands in the first of its four merged columns, hence index 4 for the
        // first criterion and 8 for the second.
        QCOMPARE(header.at(8), QStringLiteral("Organisation & Stratégie (Coll.)"));
        QCOMPARE(header.mid(12), (QStringList{"Moyenne (/4.0)", "Niveau Global", "Profil EPS", "Statut"}));
        QCOMPARE(gridTexts(grid, 4).at(5), QStringLiteral("Niv. 2 · Intermédiaire"));
        const QJsonArray merged = grid.value("merged").toArray();
        // Identity and result columns span both header rows, as A4:A5 and M4:M5 do. A criterion
        // spans its descriptors sideways instead, E4:H4 and I4:L4.
        for (const char *range : {"A4:A5", "E4:H4", "I4:L4", "M4:M5", "P4:P5"})
            QVERIFY2(merged.contains(QString::fromLatin1(range)), range);

        // Amine: X under descriptor 2 and 7, mean (2 + 3) / 2.
        const QStringList amine = gridTexts(grid, 5);
        QCOMPARE(amine.mid(4, 8), (QStringList{"", "X", "", "", "", "", "X", ""}));
        // The mean has to be a real number cell, not text that looks like one. At 2.5 the overall
        // level is still N2.
        QCOMPARE(cell(grid, 5, 12).at(0).toDouble(), 2.5);
        QCOMPARE(cell(grid, 5, 12).at(1).toString(), QStringLiteral("n"));
        QCOMPARE(amine.mid(13), (QStringList{"N2", "B (Moyen)", "Évalué(e)"}));
        // Salma: "strong" on descriptor 2 marks it and descriptor 3 of practice level 3.
        QCOMPARE(gridTexts(grid, 6).mid(4, 4), (QStringList{"", "X", "X", ""}));
        // Salma has nothing under the second criterion, and that gap does not pull her down: her
        // level is N3 from the technique criterion alone.
        QCOMPARE(gridTexts(grid, 6).mid(13), (QStringList{"N3", "C (Avancé)", "Évalué(e)"}));
        // Omar: no number (his position), nothing picked.
        const QStringList omar = gridTexts(grid, 7);
        QCOMPARE(omar.at(0), QStringLiteral("3"));
        QCOMPARE(omar.mid(12), (QStringList{"0", "-", "-", "Non évalué(e)"}));

        // The class mean counts evaluated students only: (2.5 + 3) / 2 = 2.75. Including Omar's 0
        // would give 1.83. The distribution in the next row likewise adds up to 2, not 3.
        QCOMPARE(gridTexts(grid, 8).mid(0, 5), (QStringList{"SYNTHÈSE DE LA CLASSE", "", "Effectif : 3",
                                                            "Évalués : 2", "Moyenne : 2.75 / 4.0"}));
        QCOMPARE(gridTexts(grid, 9).mid(0, 6),
                 (QStringList{"RÉPARTITION :", "", "N1 (Débutant) : 0", "N2 (Moyen) : 1", "N3 (Avancé) : 1",
                              "N4 (Confirmé) : 0"}));
        QVERIFY(merged.contains(QStringLiteral("A9:B9")));
        // Rows 0 to 9, so the distribution is the last row of the sheet.
        QCOMPARE(grid.value("rows").toArray().size(), 10);
    }

    // Athletics names tag criteria as product and process and add the performance column.
    void athleticsWording()
    {
        DiagnosticSheetData in = basketball();
        in.sportName = QStringLiteral("Saut en longueur");
        in.performanceTexts =
            QMap<qint64, QString>{{1, QStringLiteral("=4.35")}, {2, QString()}, {3, QString()}};
        const QJsonObject grid = readGrid(written(reports::buildDiagnosticCriteriaWorkbook(in)));
        const QStringList header = gridTexts(grid, 3);
        // The performance column is inserted at index 4, which makes 17 columns and moves the
        // criteria from 4 and 8 to 5 and 9.
        QCOMPARE(header.size(), 17);
        QCOMPARE(header.at(4), QStringLiteral("Performance"));
        QCOMPARE(header.at(5), QStringLiteral("Maîtrise Technique & Motrice (Processus)"));
        QCOMPARE(header.at(9), QStringLiteral("Organisation & Stratégie (Produit)"));
        // A text that looks like a formula stays text.
        QCOMPARE(cell(grid, 5, 4).at(0).toString(), QStringLiteral("=4.35"));
        QCOMPARE(cell(grid, 5, 4).at(1).toString(), QStringLiteral("s"));
    }

    // A criterion without sub-criteria takes one column of "N" levels under its own id.
    void criterionWithoutSubCriteria()
    {
        DiagnosticSheetData in = basketball();
        in.criteria = {{9, QStringLiteral("Engagement"), QStringLiteral("collective")}};
        in.subCriteria = {};
        // Maps student to criterion to level: student 1 has level 4 on criterion 9 and prints
        // "N4", while student 2 has no entry and prints "-".
        in.subCriterionLevels = {{1, {{9, 4}}}};
        const QJsonObject grid = readGrid(written(reports::buildDiagnosticCriteriaWorkbook(in)));
        QCOMPARE(gridTexts(grid, 4).at(4), QStringLiteral("Engagement"));
        QCOMPARE(gridTexts(grid, 5).at(4), QStringLiteral("N4"));
        QCOMPARE(gridTexts(grid, 6).at(4), QStringLiteral("-"));
    }

    void enduranceGrid()
    {
        DiagnosticSheetData in = basketball();
        in.sportName = QStringLiteral("Course en durée");
        in.family = assessment::SportFamily::endurance;
        endurance::CourseDureeConfig config;
        // The lap counts differ so that one sheet has to hold both: five lap columns for the boys,
        // of which the girls fill three. The lap length is not set here; the expected speeds imply
        // 200 m, as 5 laps in 240 s give 15 km/h.
        config.lapsBoys = 5;
        config.lapsGirls = 3;
        in.enduranceConfig = config;
        endurance::CourseDureeEval boy;
        boy.studentId = 1;
        boy.totalTimeSeconds = 240;
        boy.lapTimes = {48, 47.5, 48, 48, 48.5};
        boy.regularityDiffSec = 3.0;
        boy.stopsCount = 3;
        endurance::CourseDureeEval girl;
        girl.studentId = 2;
        girl.totalTimeSeconds = 200;
        girl.lapTimes = {66, 67, 67};
        girl.regularityDiffSec = 1.0;
        // Omar is left out of the runs and has an empty performance text, which makes him the
        // student without any result.
        in.runsByStudent = {{1, boy}, {2, girl}};
        in.performanceTexts =
            QMap<qint64, QString>{{1, QStringLiteral("04:00")}, {2, QStringLiteral("03:20")}, {3, QString()}};
        const QString path = written(reports::buildDiagnosticGridWorkbook(in));
        QCOMPARE(QFileInfo(path).fileName(),
                 QStringLiteral("Test_Diagnostique_Course en durée_TC-3_2027-10-04.xlsx"));
        const QJsonObject grid = readGrid(path);
        QCOMPARE(grid.value("sheets").toArray(), QJsonArray{"Test Diagnostique CD"});
        const QStringList header = gridTexts(grid, 3);
        // 17 columns: four identity columns, time, performance level, stops, five laps at 7 to 11,
        // then speed, regularity, process, global level and status.
        QCOMPARE(header.size(), 17);
        QCOMPARE(header.at(7), QStringLiteral("Tour 1"));
        QCOMPARE(header.at(11), QStringLiteral("Tour 5"));
        QCOMPARE(gridTexts(grid, 4).at(14), QStringLiteral("Reg + Arrêts"));
        // Unlike the criteria grid, this layout does not merge its identity columns over the two
        // header rows.
        QVERIFY(!grid.value("merged").toArray().contains(QStringLiteral("A4:A5")));
        // The boy: 15 km/h (N4), regularity N3, 3 stops take the process to N2, global N3.
        const QStringList b = gridTexts(grid, 5);
        QCOMPARE(b.mid(3, 4), (QStringList{"M", "04:00", "N4", "3"}));
        QCOMPARE(b.at(8), QStringLiteral("00:47.5"));
        QCOMPARE(cell(grid, 5, 12).at(0).toDouble(), 15.0);
        QCOMPARE(cell(grid, 5, 12).at(1).toString(), QStringLiteral("n"));
        // The global N3 lies midway between the performance level N4 and the process level N2.
        QCOMPARE(b.mid(13), (QStringList{"N3 (±3.0s)", "N2", "N3", "Évalué(e)"}));
        // The girl: 600 m in 200 s is 10.8 km/h (N2); three laps, the other two "-".
        const QStringList g = gridTexts(grid, 6);
        QCOMPARE(g.at(5), QStringLiteral("N2"));
        QCOMPARE(g.mid(10, 2), (QStringList{"-", "-"}));
        QCOMPARE(cell(grid, 6, 12).at(0).toDouble(), 10.8);
        // Omar: neither run nor performance: no level is made up.
        const QStringList o = gridTexts(grid, 7);
        QCOMPARE(o.at(4), QString());
        QCOMPARE(o.mid(5, 2), (QStringList{"-", "-"}));
        // An absent result reads "Non noté" on this sheet, where the criteria grid writes "Non
        // évalué(e)".
        QCOMPARE(o.mid(12), (QStringList{"-", "-", "-", "-", "Non noté"}));
        QCOMPARE(gridTexts(grid, 8).mid(0, 4), (QStringList{"SYNTHÈSE TEST DIAGNOSTIQUE COURSE EN DURÉE", "",
                                                            "Effectif : 3", "Évalués : 2"}));
    }

    // A typed performance without a run counts as evaluated, at the default levels.
    void enduranceTypedOnly()
    {
        DiagnosticSheetData in = basketball();
        in.sportName = QStringLiteral("Demi-fond");
        in.family = assessment::SportFamily::endurance;
        in.performanceTexts =
            QMap<qint64, QString>{{1, QStringLiteral("4:10")}, {2, QString()}, {3, QString()}};
        // No runs are given, so speed and regularity stay "-", while the performance, process and
        // global levels all come out as N2.
        const QJsonObject grid = readGrid(written(reports::buildEnduranceDiagnosticWorkbook(in)));
        const QStringList a = gridTexts(grid, 5);
        QCOMPARE(a.size(), 17); // 5 laps without a configuration
        QCOMPARE(a.at(5), QStringLiteral("N2"));
        QCOMPARE(a.mid(12), (QStringList{"-", "-", "N2", "N2", "Évalué(e)"}));
    }

    // The column count is 10 fixed columns plus one per element class: 3 for A to C gives 13, 5
    // for A to E gives 15. The last row has spaces and small letters, so the level must be matched
    // regardless of both.
    void gymMatrix_data()
    {
        QTest::addColumn<QString>("level");
        QTest::addColumn<int>("columns");
        QTest::newRow("TC gives A to C") << "TC" << 13;
        QTest::newRow("3AC gives A to C") << "3AC" << 13;
        QTest::newRow("1BAC gives A to E") << "1BAC" << 15;
        QTest::newRow("2bac gives A to E") << " 2bac " << 15;
    }
    void gymMatrix()
    {
        QFETCH(QString, level);
        QFETCH(int, columns);
        DiagnosticSheetData in = basketball();
        in.sportName = QStringLiteral("Gymnastique");
        in.family = assessment::SportFamily::gymnastics;
        in.level = level;
        in.students[2].gender = QStringLiteral("fille");
        // Amine: two class-A elements at N1 and N3 (mean 2: N2); Salma: one renversement at N1.
        in.gymMasteries = {{1,
                            {{QStringLiteral("renv_chandelle_a"), data::MasteryLevel::N1},
                             {QStringLiteral("renv_poirier_a"), data::MasteryLevel::N3}}},
                           {2, {{QStringLiteral("renv_dos_plie_a"), data::MasteryLevel::N1}}},
                           {3, {{QStringLiteral("unknown"), data::MasteryLevel::N3}}}};
        const QString path = written(reports::buildDiagnosticGridWorkbook(in));
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("Diagnostic_Gymnastique_TC-3_2027-10-04.xlsx"));
        const QJsonObject grid = readGrid(path);
        QCOMPARE(grid.value("sheets").toArray(), QJsonArray{"Test Diagnostique Gym"});
        const QStringList sub = gridTexts(grid, 4);
        QCOMPARE(sub.size(), columns);
        // The number of element class columns, 3 or 5. They start at index 4, so the last one is
        // at 3 + d, the five families run from 4 + d to 8 + d, and the overall result is at 9 + d.
        const int d = columns - 10;
        QCOMPARE(sub.at(3 + d), columns == 15 ? QStringLiteral("E") : QStringLiteral("C"));
        QCOMPARE(sub.mid(4 + d, 5),
                 (QStringList{"Roulement", "Renversement", "Rotation", "Attitude", "Autres"}));
        const QJsonArray merged = grid.value("merged").toArray();
        QVERIFY(merged.contains(QStringLiteral("A4:D4")));
        // Both of Amine's elements belong to class A and to the Renversement family, so the same
        // mean of 2 shows up in column 4, in column 5 + d and in the overall result.
        QCOMPARE(gridTexts(grid, 5).at(4), QStringLiteral("N2"));
        QCOMPARE(gridTexts(grid, 5).at(5 + d), QStringLiteral("N2"));
        QCOMPARE(gridTexts(grid, 5).at(9 + d), QStringLiteral("N2 (Moyen (N2))"));
        // Omar: no key names an element, so he is not evaluated; his gender is written as stored.
        const QStringList omar = gridTexts(grid, 7);
        QCOMPARE(omar.at(3), QStringLiteral("fille"));
        QCOMPARE(omar.at(9 + d), QStringLiteral("-"));
        // Percentages are taken over the 2 evaluated students, so one student is 50.0%. Omar is
        // not in the divisor.
        QCOMPARE(gridTexts(grid, 8).at(2),
                 QStringLiteral(
                     "Évalués: 2 | N1 (Faible): 1 (50.0%) | N2 (Moyen): 1 (50.0%) | N3 (Bien): 0 (0.0%)"));
        // The family mean is taken over student means: Amine's 2 and Salma's 1 give 1.50.
        // Averaging the three elements directly would give 5 / 3, or 1.67.
        QCOMPARE(gridTexts(grid, 9).at(2),
                 QStringLiteral("Famille prioritaire de remédiation : Renversement (1.50/3)"));
    }

    // Equal lowest means: the family further left is named, whatever the order students show it.
    void gymPriorityTie()
    {
        DiagnosticSheetData in = basketball();
        in.family = assessment::SportFamily::gymnastics;
        // Both families have a mean of 1.00. Student 1 brings in Renversement first, so naming the
        // first family met would give the wrong answer; Roulement wins because its column comes
        // first.
        in.gymMasteries = {{1, {{QStringLiteral("renv_chandelle_a"), data::MasteryLevel::N1}}},
                           {2, {{QStringLiteral("roul_lat_b"), data::MasteryLevel::N1}}}};
        const QJsonObject grid = readGrid(written(reports::buildGymDiagnosticMatrixWorkbook(in)));
        QCOMPARE(gridTexts(grid, 9).at(2),
                 QStringLiteral("Famille prioritaire de remédiation : Roulement (1.00/3)"));
    }

    void gymNobodyEvaluated()
    {
        DiagnosticSheetData in = basketball();
        in.family = assessment::SportFamily::gymnastics;
        const QJsonObject grid = readGrid(written(reports::buildGymDiagnosticMatrixWorkbook(in)));
        // Rows 0 to 7, with Omar in row 7. The two summary rows, 8 and 9 in the other gymnastics
        // tests, are left out, so there are no percentages over zero students.
        QCOMPARE(grid.value("rows").toArray().size(), 8); // the sheet ends with the last student
    }
};

// Q_OBJECT is used in a .cpp here, so the moc output has to be included below for the class to get
// its meta-object code.
ZOZ_TEST_CLASS(TestDiagnosticWorkbooks)
#include "tst_DiagnosticWorkbooks.moc"

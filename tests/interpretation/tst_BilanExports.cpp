/*
 * Checks the interpretation exports of a class: the bilan workbook, its headers and statistics,
 * the file it is saved as, and the requests sent to the analytic reports. Three pupils with
 * hand-set levels feed the tests. The workbook tests pass them through inputs() and written(),
 * which saves a real xlsx file and reads it back as a JSON grid with rows and columns counted from
 * 0. The report tests start from shownClass() instead and record what a stub service is asked for.
 * The export folders lie in the temporary profile, so that must exist before anything is written.
 */
#include "../analytics/GridReader.h"
#include "domain/interpretation/InterpretationCalculator.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/xlsx/Workbook.h"
#include "interpretation/BilanExports.h"
#include "interpretation/BilanInterpretationNotifier.h"
#include "interpretation/InterpretationBilanWorkbook.h"
#include "platform/Clock.h"
#include "platform/async/Async.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace zoz;
using namespace zoz::interpretation;

namespace {

// The number shown in the "N°" column is made from the id, so pupil 1 is expected with "1" in the
// first cell.
StudentProgression pupil(qint64 id, const QString &name, bool exempted = false)
{
    StudentProgression p;
    p.student.id = id;
    p.student.name = name;
    p.student.numero = QString::number(id);
    p.student.gender = QStringLiteral("M");
    p.student.isExempted = exempted;
    return p;
}

// Amine progressed from N2 to N3; Salma has no diagnostic; Omar is exempted and counts nowhere.
QList<StudentProgression> threePupils()
{
    StudentProgression amine = pupil(1, QStringLiteral("Amine Alaoui"));
    amine.student.groupe = QStringLiteral("G1");
    // Three decimals on purpose: the cell is expected as 2.46, while 1.5 and 3 are expected
    // without padding.
    amine.individualMean = 2.456;
    amine.tdIndividualMean = 1.5;
    amine.collectiveMean = 3;
    amine.tdCollectiveMean = 2;
    amine.individualLevel = 2;
    amine.collectiveLevel = 3;
    amine.tdIndividualLevel = 2;
    amine.tdCollectiveLevel = 2;
    amine.globalLevel = 3;
    amine.globalMean = 3;
    amine.tdGlobalLevel = 2;
    amine.tdGlobalMean = 2;
    // Set by hand to agree with the levels above: from N2 to N3 is one level, and 1 / 2 is 50 %.
    // The row is expected to show "+1" and "50.0%".
    amine.deltaLevels = 1;
    amine.evolutionPercent = 50;
    // The keys are the criterion ids that workbookWithTwoCriteria() uses. Level 0 stands for not
    // graded: it is expected as "-" and left out of the criterion's mean and counts.
    amine.levelByCriterion = {{7, 3}, {8, 0}};
    amine.tdLevelByCriterion = {{7, 2}};

    // Salma has levels but no individual or collective mean, which tests what the statistics use
    // in place of a missing mean.
    StudentProgression salma = pupil(2, QStringLiteral("Salma Bennani"));
    salma.student.gender = QStringLiteral("F");
    salma.individualLevel = 1;
    salma.globalLevel = 2;
    salma.globalMean = 2;
    salma.levelByCriterion = {{7, 4}};

    // Omar has N4 throughout, so counting him by mistake would show at once, for instance in the
    // 0.0% of N3/N4 in the first fixed row.
    StudentProgression omar = pupil(3, QStringLiteral("Omar Idrissi"), true);
    omar.individualLevel = 4;
    omar.collectiveLevel = 4;
    omar.globalLevel = 4;
    return {amine, salma, omar};
}

InterpretationBilanInputs inputs(const QString &sport, QList<data::AssessmentCriterion> criteria)
{
    InterpretationBilanInputs in;
    in.className = QStringLiteral("TC-1");
    in.sportName = sport;
    in.criteria = std::move(criteria);
    in.progressions = threePupils();
    // The summary is computed from the fields of in, so criteria and progressions must be set
    // first; the criteria parameter itself has already been moved from.
    in.summary = InterpretationCalculator::summarizeProgression(in.criteria, in.progressions);
    return in;
}

// Written into the class's export folder, as every export is.
QJsonObject written(const InterpretationBilanInputs &in)
{
    const QString folder =
        exportkit::ExportPaths::exportDirectory(in.className, exportkit::ExportFolderType::cycleBilan).path;
    const exportkit::ExportResult result = exportkit::ExportPaths::saveWorkbook(
        *interpretationBilanWorkbook(in), QStringLiteral("bilan.xlsx"), folder);
    // A failed save is only logged, so that its reason stands in the output beside the grid checks
    // that follow.
    if (!result)
        qWarning("%s", qPrintable(result.error));
    return readGrid(result.path);
}

BilanInterpretationState shownClass()
{
    BilanInterpretationState state;
    state.isLoading = false;
    data::Classroom shown;
    shown.id = 42;
    // The slash is there for the file name: workbookFile() expects "TC_2", while the titles and
    // the class name passed to the service keep "TC/2".
    shown.name = QStringLiteral("TC/2");
    shown.level = QStringLiteral("TC");
    state.classroom = shown;
    state.level = QStringLiteral("TC");
    data::Cycle cycle;
    cycle.id = 9;
    cycle.cycleNumber = 2;
    cycle.sportName = QStringLiteral("Handball");
    state.cycle = cycle;
    state.progressions = threePupils();
    return state;
}

} // namespace

class TestBilanExports : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        platform::Clock::setFixed(QDateTime(QDate(2027, 5, 14), QTime(10, 0)));
    }
    void cleanup()
    {
        platform::Clock::setFixed(QDateTime());
        m_profile.reset();
    }

    // The four columns keep their order whatever the sport: bilan before diagnostic, and the
    // individual or process side before the collective or product side. Only the wording changes.
    void synthesisHeaders_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QStringList>("headers");
        QTest::newRow("basket") << "Basket-ball"
                                << QStringList{"Moy. Indiv. (TB)", "Moy. Indiv. (TD)", "Moy. Coll. (TB)",
                                               "Moy. Coll. (TD)"};
        QTest::newRow("sprint") << "Course de vitesse"
                                << QStringList{"Moy. Processus (TB)", "Moy. Processus (TD)",
                                               "Niv. Produit (TB)", "Niv. Produit (TD)"};
        QTest::newRow("gym") << "Gymnastique au sol"
                             << QStringList{"Moy. Difficultés (TB)", "Moy. Difficultés (TD)",
                                            "Moy. Composition (TB)", "Moy. Composition (TD)"};
    }
    void synthesisHeaders()
    {
        QFETCH(QString, sport);
        QFETCH(QStringList, headers);
        QCOMPARE(bilanSynthesisHeaders(sport), headers);
    }

    // No criterion: thirteen columns, the student rows, the synthesis and the two fixed rows.
    void workbookWithoutCriteria()
    {
        const QJsonObject grid = written(inputs(QStringLiteral("Handball"), {}));
        QCOMPARE(grid.value("sheets").toArray(), QJsonArray{QStringLiteral("Interprétation Bilan")});
        QCOMPARE(gridTexts(grid, kBilanWorkbookHeaderRow),
                 (QStringList{"N°", "Nom et Prénom", "Genre", "Groupe", "Moy. Indiv. (TB)",
                              "Moy. Indiv. (TD)", "Moy. Coll. (TB)", "Moy. Coll. (TD)", "Niveau Bilan (TB)",
                              "Niveau Diag (TD)", "Progression (Delta Δ)", "Évolution (%)", "Statut"}));
        QVERIFY(
            gridTexts(grid, 1).first().startsWith(QStringLiteral("RAPPORT D'INTERPRÉTATION DU TEST BILAN")));
        QCOMPARE(
            gridTexts(grid, 2).first(),
            QStringLiteral("Classe : TC-1 | Activité : Handball | Comparatif Test Diagnostique (TD) ➔ Test "
                           "Bilan (TB)"));
        QCOMPARE(gridTexts(grid, 4), (QStringList{"1", "Amine Alaoui", "M", "G1", "2.46", "1.5", "3", "2",
                                                  "N3", "N2", "+1", "50.0%", "Progression"}));
        // Beyond the text, the cell type counts: the mean must be stored as a number, while the
        // pupil's number is stored as text.
        QCOMPARE(gridCell(grid, 4, 4).at(1).toString(), QStringLiteral("n"));
        QCOMPARE(gridCell(grid, 4, 0).at(1).toString(), QStringLiteral("s"));
        // No diagnostic: no progression to tell, as the class's counts below leave her out.
        QCOMPARE(gridTexts(grid, 5).mid(3), (QStringList{"-", "0", "0", "0", "0", "N2", "-", "-", "-", "-"}));
        QCOMPARE(gridTexts(grid, 6).at(1), QStringLiteral("Omar Idrissi"));

        QCOMPARE(gridTexts(grid, 8).first(),
                 QStringLiteral("--- SYNTHÈSE STATISTIQUE & BILAN DES PROGRESSIONS DE LA CLASSE ---"));
        // The bilan mean is Amine's 3 alone; with Salma's 2 it would be 2.50. She still counts
        // among the 2 pupils evaluated, but without a diagnostic she has nothing to compare.
        QCOMPARE(gridTexts(grid, 9).first(),
                 QStringLiteral(
                     "Élèves évalués : 2 | Moyenne Diag : 2.00 / 4 | Moyenne Bilan : 3.00 / 4 | Taux de "
                     "Gain Global : +33.3%"));
        // The share is taken over the 2 evaluated pupils: Amine's progression is 1 / 2 = 50.0%.
        // Salma falls under none of the three headings, so the counts need not add up to 2.
        QCOMPARE(
            gridTexts(grid, 10).first(),
            QStringLiteral(
                "Progression (🟢) : 1 (50.0%) | Maintien / Stable (🟡) : 0 (0.0%) | Régression (🔴) : "
                "0 (0.0%)"));
        // Merged ranges use sheet notation, counted from 1, so A9 is grid row 8, the synthesis
        // title. M is the thirteenth column, the last one of this table.
        const QJsonArray merged = grid.value("merged").toArray();
        for (const char *range : {"A9:M9", "A10:M10", "A11:M11"})
            QVERIFY2(merged.contains(QString::fromLatin1(range)), range);
        // In the first fixed row, Salma's level 1 stands in for her missing mean: (2.456 + 1) / 2
        // = 1.728, expected as 1.73. The diagnostic mean is Amine's 1.5 alone, which gives +0.23.
        // The four counts are for N1 to N4: Salma in N1, Amine in N2.
        QCOMPARE(gridTexts(grid, 12).first(), QStringLiteral("Critère"));
        QCOMPARE(gridTexts(grid, 12).at(9), QStringLiteral("% Acquis Bilan (N3/N4)"));
        // Omar is exempted: his N4 counts nowhere.
        QCOMPARE(gridTexts(grid, 13).mid(0, 10), (QStringList{"Régularité & Continuité", "Processus", "1.50",
                                                              "1.73", "+0.23", "1", "1", "0", "0", "0.0%"}));
        // Salma has no collective level, yet the mean is 2.5 = (3 + 2) / 2 and one pupil counts in
        // N2. Her share can only come from her global result of 2. In gymFixedRows() the matching
        // row leaves her out.
        QCOMPARE(gridTexts(grid, 14).mid(0, 10), (QStringList{"Performance (Temps / VMA)", "Produit", "2.00",
                                                              "2.5", "+0.50", "0", "1", "1", "0", "50.0%"}));
        // Fifteen rows, numbered 0 to 14, so nothing may follow the two fixed rows.
        QCOMPARE(grid.value("rows").toArray().size(), 15);
    }

    void gymFixedRows()
    {
        const QJsonObject grid = written(inputs(QStringLiteral("Gymnastique au sol"), {}));
        QCOMPARE(gridTexts(grid, 13).mid(0, 2), (QStringList{"Difficultés (Éléments A..E)", "Difficultés"}));
        QCOMPARE(gridTexts(grid, 14).mid(0, 2),
                 (QStringList{"Composition (Familles & Exécution)", "Composition"}));
        // Salma has no collective level at all: only Amine counts in the second row.
        QCOMPARE(gridTexts(grid, 14).mid(2, 8),
                 (QStringList{"2.00", "3", "+1.00", "0", "0", "1", "0", "100.0%"}));
    }

    void workbookWithTwoCriteria()
    {
        // The ids 7 and 8 must match the keys of the level maps in threePupils(); with other ids
        // the lookups would find nothing.
        const QJsonObject grid = written(inputs(
            QStringLiteral("Basket-ball"), {{7, QStringLiteral("Dribble"), QStringLiteral("individual"), 6},
                                            {8, QStringLiteral("Jeu"), QStringLiteral("collective"), 6}}));
        const QStringList headers = gridTexts(grid, kBilanWorkbookHeaderRow);
        // Two columns per criterion replace none of the others: 13 + 2 × 2 = 17. The merged rows
        // must widen with them, from M to Q.
        QCOMPARE(headers.size(), 17);
        QCOMPARE(headers.mid(4, 4), (QStringList{"Dribble (TB)", "Dribble (TD)", "Jeu (TB)", "Jeu (TD)"}));
        QCOMPARE(gridTexts(grid, 4).mid(4, 4), (QStringList{"N3", "N2", "-", "-"}));
        QCOMPARE(gridTexts(grid, 5).mid(4, 4), (QStringList{"N4", "-", "-", "-"}));
        QVERIFY(grid.value("merged").toArray().contains(QStringLiteral("A9:Q9")));
        // Amine's 3 and Salma's 4 give 3.5, and the diagnostic 2.00 is Amine's alone, hence +1.50.
        // Both pupils are in N3 or N4, so the share is 100.0%.
        QCOMPARE(gridTexts(grid, 13).mid(0, 10), (QStringList{"Dribble", "Individuel", "2.00", "3.5", "+1.50",
                                                              "0", "0", "1", "1", "100.0%"}));
        // Nobody has a usable level for this criterion. The diagnostic mean and the gain become
        // "-" and the share "0%", with no division by a count of zero.
        QCOMPARE(gridTexts(grid, 14).mid(0, 10),
                 (QStringList{"Jeu", "Collectif", "-", "0", "-", "0", "0", "0", "0", "0%"}));
    }

    // The exports read the class the screen resolved and shows.
    void analyticReportOfTheShownClass()
    {
        const BilanInterpretationState state = shownClass();
        QList<reports::SummativeAnalyticRequest> asked;
        QStringList names;
        BilanExportServices services;
        // The stub answers with a future that is already finished and notes its arguments by
        // reference, so asked and names can be read right after the calls, without waiting.
        services.summativeAnalyticReport = [&](QWidget *, const reports::SummativeAnalyticRequest &request,
                                               const QString &className) {
            asked.append(request);
            names.append(className);
            return platform::readyFuture(exportkit::ExportResult::success(QString()));
        };
        exportBilanAnalyticReport(nullptr, state, false, services);
        // The boolean selects the comparison between classes; that request must carry no classroom
        // id, as checked below.
        exportBilanAnalyticReport(nullptr, state, true, services);
        QCOMPARE(asked.size(), 2);
        QCOMPARE(asked.at(0).classroomId, std::optional<qint64>(42));
        QCOMPARE(asked.at(0).cycleId, std::optional<qint64>(9));
        QCOMPARE(asked.at(0).level, QStringLiteral("TC"));
        QCOMPARE(asked.at(0).sportName, QStringLiteral("Handball"));
        QCOMPARE(names.at(0), QStringLiteral("TC/2"));
        QCOMPARE(asked.at(1).classroomId, std::nullopt);

        const InterpretationExportActions actions = bilanExportActions(nullptr, state, services);
        QCOMPARE(actions.options.classAnalyticTitle.value_or(QString()),
                 QStringLiteral("Rapport Analytique Sommatif (TC/2)"));
        QCOMPARE(actions.options.multiClassSubtitle.value_or(QString()),
                 QStringLiteral("Comparatif inter-classes et bilan sommatif pour Handball"));
        // With no service handed in there is nothing to call, so the action must stay empty.
        QVERIFY(!bilanExportActions(nullptr, state, {}).options.classAnalyticAction);

        // Without a class row: "Classe" and level TC.
        BilanInterpretationState bare;
        const InterpretationExportValues v = interpretationExportValues(bare);
        QCOMPARE(v.className, QStringLiteral("Classe"));
        QCOMPARE(v.level, QStringLiteral("TC"));
        QCOMPARE(v.sportName, QStringLiteral("EPS"));
    }

    void workbookFile()
    {
        // The sport, the class name and the fixed day make up the file name, which is why init()
        // sets the clock to 14 May 2027.
        const exportkit::ExportResult result = exportBilanExcel(nullptr, shownClass());
        QVERIFY2(result.ok(), qPrintable(result.error));
        QCOMPARE(QFileInfo(result.path).fileName(),
                 QStringLiteral("Interpretation_Bilan_Progression_Handball_TC_2_2027-05-14.xlsx"));
        QCOMPARE(readGrid(result.path).value("sheets").toArray().size(), 1);
    }
};

ZOZ_TEST_CLASS(TestBilanExports)
#include "tst_BilanExports.moc"

/*
 * Checks the diagnostic report at two levels: the helpers that produce a chart bar or a table row
 * are called directly, and whole reports are rendered and read back page by page. levelReport()
 * builds its data through the same statistics functions the helper tests use, so means and shares
 * are computed from level counts instead of being typed in. layoutText() renders, saves and
 * extracts one page per call, which means that looking at two pages renders the report twice.
 */
#include "../export_kit/ExternalTools.h"
#include "domain/reports/SummativeAnalytic.h"
#include "export_kit/pdf/PdfFonts.h"
#include "sheets/DiagnosticAnalyticReport.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zoz;
using namespace zoz::reports;

namespace {

DiagnosticReportData levelReport()
{
    // The arguments after the name are the students, those evaluated, and the counts of levels 1
    // to 4. TC-1 has a mean of (2*1 + 4*2 + 10*3 + 4*4) / 20 = 2.80. TC-2 has nobody evaluated: it
    // adds nothing to the 20 evaluated students but still counts as a class with mean 0.
    const QList<ClassDiagnosticStats> classes{
        classDiagnosticStats(QStringLiteral("TC-1"), 30, 20, {2, 4, 10, 4}),
        classDiagnosticStats(QStringLiteral("TC-2"), 12, 0, {})};
    // The shares in levels 1 and 2 differ on purpose of the ranking test: 8 of 10 for the first
    // and 2 of 4 for the second. The last criterion has no results at all.
    const QList<DiagnosticCriterionStats> criteria{
        diagnosticCriterionStats(QStringLiteral("Dribble"), QStringLiteral("individual"), {4, 4, 2, 0}),
        diagnosticCriterionStats(QStringLiteral("Tir en course"), QStringLiteral("collective"), {1, 1, 1, 1}),
        diagnosticCriterionStats(QStringLiteral("Jeu sans ballon"), QStringLiteral("individual"), {})};
    return diagnosticReportData(levelClassLabel(QStringLiteral("TC")), QStringLiteral("TC"),
                                QStringLiteral("Basketball"), criteria, classes);
}

// pdftotext -layout of the whole file or of one page, so a table row stays on one line.
QString layoutText(const DiagnosticReportData &data, const QString &folder, int page, int *pages = nullptr)
{
    const auto document = DiagnosticAnalyticReport::document(data, {}, exportkit::pdf::PdfFonts::loadTheme());
    // toPdf() comes before lastPageCount(), which reports on the render just done.
    const QByteArray bytes = document->toPdf();
    if (pages)
        *pages = document->lastPageCount();
    const QString path = folder + QStringLiteral("/report.pdf");
    QFile file(path);
    // WriteOnly truncates, so a later call with the same folder replaces the earlier report. A
    // failed write returns an empty text, on which the contains() checks fail.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return {};
    file.close();
    // The same number after -f and -l limits the extraction to that one page.
    QStringList args{
        QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), QStringLiteral("-f"),
        QString::number(page),     QStringLiteral("-l"),   QString::number(page),   path,
        QStringLiteral("-")};
    return normalizedExtract(QString::fromUtf8(runTool(QStringLiteral("pdftotext"), args).out));
}

} // namespace

class TestDiagnosticAnalyticPdf : public QObject
{
    Q_OBJECT

    testkit::TempProfile m_profile;
    // Lives as long as the test object, not for one test; levelPages() and emptyReport() share it
    // and overwrite the same report.pdf.
    QTemporaryDir m_dir;

private Q_SLOTS:
    void barColours_data()
    {
        QTest::addColumn<DiagnosticLevelCounts>("counts");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("valueText");

        // The mean weighs each count by its level: (1*2 + 4*3) / 5 = 2.80.
        QTest::newRow("2.8") << DiagnosticLevelCounts{0, 1, 4, 0} << QStringLiteral("#1b5e20")
                             << QStringLiteral("2.80 / 4");
        // Exactly 2.0 already takes the middle colour. One result at level 2 gives 2 / 1 = 2.00
        // although five students are passed as evaluated below, so the divisor is the number of
        // results, not the headcount.
        QTest::newRow("2.0") << DiagnosticLevelCounts{0, 1, 0, 0} << QStringLiteral("#1976d2")
                             << QStringLiteral("2.00 / 4");
        QTest::newRow("below 2") << DiagnosticLevelCounts{1, 0, 0, 0} << QStringLiteral("#fb8c00")
                                 << QStringLiteral("1.00 / 4");
        // With no results the mean is 0.00 rather than a division by zero, and the bar takes the
        // lowest colour.
        QTest::newRow("nobody") << DiagnosticLevelCounts{} << QStringLiteral("#fb8c00")
                                << QStringLiteral("0.00 / 4");
    }
    void barColours()
    {
        QFETCH(DiagnosticLevelCounts, counts);
        QFETCH(QString, colour);
        QFETCH(QString, valueText);
        const auto item =
            DiagnosticAnalyticReport::classBarItem(classDiagnosticStats(QStringLiteral("C"), 5, 5, counts));
        // QColor::name() returns lower-case #rrggbb, so the expected colours must be written that
        // way.
        QCOMPARE(item.color.name(), colour);
        QCOMPARE(item.valueText, valueText);
        QCOMPARE(item.maximum, 4.0);
    }

    // The first row has (3*3 + 3*4) / 6 = 3.50 as mean, and 6 results over 2 evaluated students
    // would make 300 % without the cap. The criterion row has (1*1 + 2*2) / 3 = 1.67; its last two
    // cells are the share in levels 3 and 4, here 0, and the share in levels 1 and 2, here 3 of 3.
    void rows()
    {
        // A class whose results outnumber its students: the share stays within 100 %.
        QCOMPARE(DiagnosticAnalyticReport::classTableRow(
                     classDiagnosticStats(QStringLiteral("TC-1"), 2, 2, {0, 0, 3, 3})),
                 (QStringList{QStringLiteral("TC-1"), QStringLiteral("2"), QStringLiteral("2"),
                              QStringLiteral("3.50"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("3"), QStringLiteral("3"), QStringLiteral("100.0 %")}));
        QCOMPARE(DiagnosticAnalyticReport::criterionTableRow(diagnosticCriterionStats(
                     QStringLiteral("Passe"), QStringLiteral("collective"), {1, 2, 0, 0})),
                 (QStringList{QStringLiteral("Passe"), QStringLiteral("Collectif"), QStringLiteral("1"),
                              QStringLiteral("2"), QStringLiteral("0"), QStringLiteral("0"),
                              QStringLiteral("1.67"), QStringLiteral("0.0 %"), QStringLiteral("100.0 %")}));
    }

    void levelPages()
    {
        int pages = 0;
        const DiagnosticReportData data = levelReport();
        const QString first = layoutText(data, m_dir.path(), 1, &pages);
        QCOMPARE(pages, 2);
        QVERIFY(first.contains(QStringLiteral("BILAN ANALYTIQUE DES TESTS DIAGNOSTIQUES")));
        QVERIFY(first.contains(QStringLiteral("1. INDICATEURS CLÉS & PROFIL GLOBAL DU TEST DIAGNOSTIQUE")));
        QVERIFY(first.contains(QStringLiteral("20 él.")));
        QVERIFY(first.contains(QStringLiteral("70.0%"))); // (10 + 4) / 20
        QVERIFY(first.contains(QStringLiteral("1.40")));  // (2.80 + 0) / 2
        // A criterion without results is still listed on the first page.
        QVERIFY(first.contains(QStringLiteral("Jeu sans ballon")));

        const QString second = layoutText(data, m_dir.path(), 2);
        QVERIFY(
            second.contains(QStringLiteral("BESOINS PRIORITAIRES DÉTECTÉS POUR LA PROGRAMMATION DU CYCLE")));
        // Priorities are ranked by falling share in levels 1 and 2, so 80.0% comes before 50.0%.
        QVERIFY(second.contains(QStringLiteral("Priorité 1 : Dribble (80.0% d'élèves en N1/N2)")));
        QVERIFY(second.contains(QStringLiteral("Priorité 2 : Tir en course (50.0% d'élèves en N1/N2)")));
        QVERIFY(second.contains(
            QStringLiteral("3. COMPARAISON & AGRÉGATION MULTI-CLASSES (ACTIVITÉ : Basketball)")));
        QVERIFY(second.contains(QStringLiteral("Niveau moyen diagnostique comparatif par classe")));
    }

    // No class and no criterion: the empty figures, the header-only table, no bar card.
    void emptyReport()
    {
        const DiagnosticReportData data = diagnosticReportData(QStringLiteral("TC-9"), QStringLiteral("TC"),
                                                               QStringLiteral("Basketball"), {}, {});
        const QString first = layoutText(data, m_dir.path(), 1);
        QVERIFY(first.contains(QStringLiteral("0 él.")));
        QVERIFY(first.contains(QStringLiteral("2.0")));
        QVERIFY(first.contains(QStringLiteral("Aucune donnée évaluée")));
        const QString second = layoutText(data, m_dir.path(), 2);
        // This sentence is printed even without criteria; what must be missing is the ranked list,
        // checked by its first entry.
        QVERIFY(second.contains(QStringLiteral("2 compétences prioritaires")));
        QVERIFY(!second.contains(QStringLiteral("Priorité 1")));
        QVERIFY(second.contains(QStringLiteral("Effectif Total")));
        QVERIFY(!second.contains(QStringLiteral("Niveau moyen diagnostique comparatif par classe")));
    }
};

ZOZ_TEST_CLASS(TestDiagnosticAnalyticPdf)
#include "tst_DiagnosticAnalyticPdf.moc"

/*
 * Builds the conceptual marks sheet as a real PDF, reads its text back and compares it with
 * figures worked out by hand. sheet() supplies a class of three students; each test changes a copy
 * where needed, passes it to OfficialSheetPdfBuilder and searches the normalized text of the
 * written file. The checks cover the file name and folder, the row texts and the class figures,
 * down to a class without students.
 */
#include "../export_kit/ExternalTools.h"
#include "export_kit/ExportPaths.h"
#include "sheets/OfficialSheetPdfBuilder.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>

using namespace zoz;
using reports::OfficialSheetPdfBuilder;

namespace {

// Three students: marks 3.0 (1.5 + 1.5), 1.5 (1.0 + 0.5) and one with nothing recorded; an
// Arabic name among them.
marks::ConceptualSheetData sheet()
{
    marks::ConceptualSheetData data;
    data.className = QStringLiteral("2AC-3");
    data.level = QStringLiteral("2AC");
    data.activity = QStringLiteral("Handball");
    data.students = {
        {11, QStringLiteral("Amine Alaoui"), QStringLiteral("1"), {}, QStringLiteral("M"), true},
        {12, QStringLiteral("سلمى بناني"), QString(), {}, QStringLiteral("F"), true},
        {13, QStringLiteral("Omar Idrissi"), QStringLiteral("3"), {}, QStringLiteral("M"), false}};
    // The third student has 0.0 in all three maps although evaluated is false, so a test can tell
    // "nothing recorded" from a real mark of zero.
    data.notebook = {{11, 1.5}, {12, 1.0}, {13, 0.0}};
    data.oral = {{11, 1.5}, {12, 0.5}, {13, 0.0}};
    data.total = {{11, 3.0}, {13, 0.0}}; // 12 missing: notebook + oral
    return data;
}

} // namespace

class TestConceptualSheetPdf : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    // QtTest runs init() before each test function and cleanup() after it, also when a check
    // failed, so no test inherits the profile of the one before.
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void sheetReadBack()
    {
        const QDate day(2027, 3, 5);
        const exportkit::ExportResult written =
            OfficialSheetPdfBuilder::buildConceptualSheetFile(sheet(), {}, day);
        QVERIFY2(written.ok(), qPrintable(written.error));
        // The name is built from activity, class and the day passed in; the level does not appear
        // in it but as a folder of the path.
        QCOMPARE(QFileInfo(written.path).fileName(),
                 QStringLiteral("Conceptuel_Handball_2AC-3_2027-03-05.pdf"));
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(written.path));
        QVERIFY(written.path.contains(QStringLiteral("/2AC/")));
        const QString text = normalizedExtract(pdfText(written.path));
        for (const QString &expected :
             {QStringLiteral("FICHE D'ÉVALUATION DES CONNAISSANCES CONCEPTUELLES"),
              QStringLiteral("Note Cahier (/1.5)"), QStringLiteral("Note Conceptuelle (/3)"),
              QStringLiteral("Non évalué"), QStringLiteral("Évalué"), QStringLiteral("سلمى بناني"),
              // The student without anything is left out of the figures: (3.0 + 1.5) / 2.
              QStringLiteral("Effectif Évalué : 2 él."), QStringLiteral("Moyenne Classe : 2.25 / 3.0"),
              QStringLiteral("Note Max : 3.0"), QStringLiteral("Note Min : 1.5")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        // The flag decides, not the mark: student 13 has 0.0 recorded for notebook and oral, yet
        // the row must show three dashes.
        QVERIFY2(text.contains(QRegularExpression(QStringLiteral("Non évalué\\s+-\\s+-\\s+-"))),
                 qPrintable(text));
        // Student 12 has no entry in total, so the 1.5 in this row can only come from adding 1.0
        // and 0.5.
        QVERIFY(text.contains(QRegularExpression(QStringLiteral("Évalué\\s+1.0\\s+0.5\\s+1.5"))));
        // Marks typed with two decimals keep them.
        marks::ConceptualSheetData quarter = sheet();
        // Student 11 has an explicit total, so it is changed along with the oral mark to keep 1.5
        // + 0.75 = 2.25.
        quarter.oral[11] = 0.75;
        quarter.total[11] = 2.25;
        const exportkit::ExportResult second =
            OfficialSheetPdfBuilder::buildConceptualSheetFile(quarter, {}, day);
        QVERIFY(normalizedExtract(pdfText(second.path))
                    .contains(QRegularExpression(QStringLiteral("1.5\\s+0.75\\s+2.25"))));
    }

    // Three evaluated students, 0.0 among them: a mark of 0 counts in the figures.
    void threeEvaluated()
    {
        marks::ConceptualSheetData data = sheet();
        // Index 2 is student 13. With the flag set, the mean becomes (3.0 + 1.5 + 0.0) / 3 = 1.50
        // and the minimum drops from 1.5 to 0.0.
        data.students[2].evaluated = true;
        data.notebook = {{11, 1.5}, {12, 1.0}, {13, 0.0}};
        data.oral = {{11, 1.5}, {12, 0.5}, {13, 0.0}};
        data.total = {{11, 3.0}, {12, 1.5}, {13, 0.0}};
        const exportkit::ExportResult written =
            OfficialSheetPdfBuilder::buildConceptualSheetFile(data, {}, {2027, 3, 5});
        QVERIFY2(written.ok(), qPrintable(written.error));
        const QString text = normalizedExtract(pdfText(written.path));
        for (const QString &expected :
             {QStringLiteral("Effectif Évalué : 3 él."), QStringLiteral("Moyenne Classe : 1.50 / 3.0"),
              QStringLiteral("Note Max : 3.0"), QStringLiteral("Note Min : 0.0")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        QVERIFY(!text.contains(QStringLiteral("Non évalué")));
    }

    void emptyClass()
    {
        marks::ConceptualSheetData data = sheet();
        // The mark maps stay filled, so the zeros below show that the figures follow the student
        // list, and that a mean over nobody prints 0.00.
        data.students.clear();
        const exportkit::ExportResult written =
            OfficialSheetPdfBuilder::buildConceptualSheetFile(data, {}, {2027, 3, 5});
        QVERIFY2(written.ok(), qPrintable(written.error));
        const QString text = normalizedExtract(pdfText(written.path));
        QVERIFY(text.contains(QStringLiteral("Effectif Évalué : 0 él.")));
        QVERIFY(text.contains(QStringLiteral("Moyenne Classe : 0.00 / 3.0")));
    }
};

ZOZ_TEST_CLASS(TestConceptualSheetPdf)
#include "tst_ConceptualSheetPdf.moc"

/*
 * Writes workbooks and PDFs from fixture marks and reads the files back to check what landed in
 * them. Each test starts from a fresh fixture with three cycles, loads a notifier, hands its state
 * to a writer and inspects the path and the content that come back. Workbooks are read by a Python
 * script using openpyxl, so cell types are checked as well as texts, while PDFs are checked by
 * their extracted text. The load must have finished before the state is read, and a write must
 * have succeeded before its path is used.
 */
#include "../export_kit/ExternalTools.h"
#include "MarksFixture.h"
#include "export_kit/ExportPaths.h"
#include "marks/ConceptualEvalNotifier.h"
#include "marks/CycleSynthesisNotifier.h"
#include "marks/MarksExports.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QFile>
#include <QTest>

using namespace zoz;
using namespace zoz::marks;

namespace {

// Fixed so that file names and printed dates are predictable. Day and month differ, so a swapped
// format shows: the file name has 2027-03-05, the workbook 05/03/2027 and the PDF 5/3/2027.
const QDate kDay(2027, 3, 5);

// Every cell of the first sheet as JSON rows, with the merged ranges and the sheet names.
QJsonObject readWorkbook(const QString &path)
{
    // JSON keeps numbers and texts apart, which the type checks on cells rely on. json.dumps
    // escapes non-ASCII characters by default, so accents survive whatever the console encoding
    // is.
    const QString script = QStringLiteral(R"(
import json, sys, openpyxl
wb = openpyxl.load_workbook(sys.argv[1])
ws = wb.worksheets[0]
print(json.dumps({
  'sheets': wb.sheetnames,
  'merged': sorted(str(r) for r in ws.merged_cells.ranges),
  'rows': [[c.value for c in row] for row in ws.iter_rows()],
}))
)");
    const ToolRun run = runTool(pythonProgram(), {QStringLiteral("-c"), script, path});
    // A failed run only warns. Its output then parses to an empty object, and the caller's
    // comparisons fail with Python's own message in the log.
    if (!run.ok())
        qWarning("%s", run.err.constData());
    return QJsonDocument::fromJson(run.out).object();
}

// The index counts from 0, so row(book, 4) is row 5 of the sheet. An index past the end gives an
// empty array, whose cells read as empty text or 0, not a crash.
QJsonArray row(const QJsonObject &book, int index)
{
    return book.value(QStringLiteral("rows")).toArray().at(index).toArray();
}

} // namespace

class TestMarksExports : public QObject
{
    Q_OBJECT

    std::unique_ptr<MarksFixture> m_f;

    // Builds the writers' input from what the notifier loaded, so the tests cover loading and
    // writing together.
    SynthesisExportSource source(qint64 cycleId)
    {
        CycleSynthesisNotifier notifier(nullptr, &data::RepositoryHub::instance());
        // The load is asynchronous; the state below holds the rows only once it has ended.
        testkit::await(notifier.load(m_f->classroom, cycleId));
        const CycleSynthesisState &s = notifier.state();
        return {s.rows, s.classroom, s.cycle, m_f->classroom, s.header, QStringLiteral("2026-2027")};
    }

private Q_SLOTS:
    // Qt Test calls this before each test and each data row, and cleanup() after it, even when the
    // test failed.
    void init()
    {
        m_f = std::make_unique<MarksFixture>();
        m_f->threeCycles();
    }
    void cleanup() { m_f.reset(); }

    void synthesisWorkbook()
    {
        const exportkit::ExportResult written = writeSynthesisWorkbook(source(m_f->handball), kDay);
        // Checked before the path is used, so a failed write reports its own error.
        QVERIFY2(written.ok(), qPrintable(written.error));
        QCOMPARE(QFileInfo(written.path).fileName(),
                 QStringLiteral("Synthese_Cycle_Handball_2AC-3_2027-03-05.xlsx"));
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(written.path));
        const QJsonObject book = readWorkbook(written.path);
        QCOMPARE(book.value(QStringLiteral("sheets")).toArray().first().toString(),
                 QStringLiteral("Synthèse Finale"));
        const QJsonArray merged = book.value(QStringLiteral("merged")).toArray();
        // The title spans the nine columns of this sheet, A to I, and the final mark read below at
        // index 8 is the last of them.
        QVERIFY(merged.contains(QStringLiteral("A2:I2")));
        QCOMPARE(row(book, 1).at(0).toString(),
                 QStringLiteral("Bilan Final & Synthèse du Cycle (Handball) — 2AC-3"));
        QVERIFY(row(book, 2).at(0).toString().contains(QStringLiteral("Date : 05/03/2027")));
        // Headings stand at index 4, the two students at 5 and 6, and the class summary at 8.
        QCOMPARE(row(book, 4).at(4).toString(), QStringLiteral("Comportement (/4)"));
        QCOMPARE(row(book, 4).at(7).toString(), QStringLiteral("Collectif (/7)"));
        const QJsonArray amine = row(book, 5);
        QCOMPARE(amine.at(0).toString(), QStringLiteral("1")); // identity cells stay text
        QCOMPARE(amine.at(1).toString(), QStringLiteral("J130001"));
        QVERIFY(amine.at(4).isDouble());
        QCOMPARE(amine.at(4).toDouble(), 3.25);
        QCOMPARE(amine.at(8).toDouble(), 17.0);
        const QJsonArray summary = row(book, 8);
        QCOMPARE(summary.at(0).toString(), QStringLiteral("SYNTHÈSE DE CLASSE :"));
        QCOMPARE(summary.at(1).toString(), QStringLiteral("Effectif : 2 él."));
        // Two students with 17.0 and 5.5 average 22.5 / 2 = 11.25.
        QCOMPARE(summary.at(2).toString(), QStringLiteral("Moyenne : 11.25 /20"));
        QCOMPARE(summary.at(4).toString(), QStringLiteral("Min : 5.5 /20"));
    }

    void gymnasticsWorkbookFinalIsNumeric()
    {
        const exportkit::ExportResult written = writeSynthesisWorkbook(source(m_f->gym), kDay);
        QVERIFY2(written.ok(), qPrintable(written.error));
        const QJsonObject book = readWorkbook(written.path);
        // Four leading columns and nine for the marks make 13, so the final mark is at index 12.
        QCOMPARE(row(book, 4).size(), 13); // collège: the composition in three columns
        QCOMPARE(row(book, 4).at(12).toString(), QStringLiteral("Note Finale (/20)"));
        QCOMPARE(row(book, 5).at(12).toDouble(), 16.0);
        QCOMPARE(row(book, 6).at(12).toDouble(), 4.0);
        QCOMPARE(row(book, 6).at(3).toString(), QStringLiteral("F"));
        // A total of 4 counts in the workbook's minimum.
        QCOMPARE(row(book, 8).at(4).toString(), QStringLiteral("Min : 4.0 /20"));
    }

    void synthesisPdf()
    {
        const exportkit::ExportResult written = writeSynthesisPdf(source(m_f->longJump), kDay);
        QVERIFY2(written.ok(), qPrintable(written.error));
        QCOMPARE(QFileInfo(written.path).fileName(),
                 QStringLiteral("Synthese_Generale_Saut en longueur_2AC-3_2027-03-05.pdf"));
        const QString text = normalizedExtract(pdfText(written.path));
        // Fragments are looked up one by one, so their presence is proved but not their order or
        // place on the page. The average comes from the two marks: (15.5 + 13.5) / 2 = 14.50.
        for (const QString &expected :
             {QStringLiteral("BILAN FINAL & SYNTHÈSE DU CYCLE (SAUT EN LONGUEUR)"),
              QStringLiteral("Classe : 2AC-3"), QStringLiteral("Date : 5/3/2027"), QStringLiteral("(/4)"),
              QStringLiteral("Produit"), QStringLiteral("Perf."), QStringLiteral("(/7)"),
              QStringLiteral("Effectif Total : 2 él."), QStringLiteral("Moyenne Classe : 14.50 /20"),
              QStringLiteral("Note Max : 15.5 /20"), QStringLiteral("Note Min : 13.5 /20"),
              QStringLiteral("سلمى بناني")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
    }

    // The gymnastics table keeps the full headings, each over its maximum at the level.
    void gymnasticsSynthesisPdfHeadings()
    {
        const exportkit::ExportResult written = writeSynthesisPdf(source(m_f->gym), kDay);
        QVERIFY2(written.ok(), qPrintable(written.error));
        // Keeps a copy for viewing when ZOZ_SHOTS names a directory. QFile::copy does not replace
        // an existing file, so an earlier copy stays.
        if (!qEnvironmentVariable("ZOZ_SHOTS").isEmpty())
            QFile::copy(written.path,
                        qEnvironmentVariable("ZOZ_SHOTS") + QStringLiteral("/synthesis-gym.pdf"));
        const QString text = normalizedExtract(pdfText(written.path));
        for (const QString &expected :
             {QStringLiteral("Difficulté"), QStringLiteral("Familles"), QStringLiteral("Exécution"),
              QStringLiteral("Motr."), QStringLiteral("Conceptuel"), QStringLiteral("(F/")})
            QVERIFY2(text.contains(expected), qPrintable(expected + QStringLiteral(" in ") + text));
        // The final dot tells the short form from the full one: "Conceptuel" does not contain
        // "Concept.".
        for (const QString &shortened : {QStringLiteral("Diff."), QStringLiteral("Exig."),
                                         QStringLiteral("Exéc."), QStringLiteral("Concept.")})
            QVERIFY2(!text.contains(shortened), qPrintable(shortened));
    }

    void conceptualRegister()
    {
        ConceptualEvalNotifier notifier(nullptr, &data::RepositoryHub::instance());
        QVERIFY(testkit::await(notifier.load(m_f->classroom, m_f->longJump)));
        notifier.setNotebookScore(m_f->amine, 1.5); // typed, not saved: exported as typed
        notifier.setOralScore(m_f->amine, 1.0);
        // Taken from the notifier's state and not from the database, which is why the unsaved
        // marks above reach the sheet.
        const ConceptualSheetData data = conceptualSheetData(notifier.state());
        QCOMPARE(data.students.size(), 2);
        QVERIFY(data.students.at(0).evaluated);
        QVERIFY(!data.students.at(1).evaluated); // Salma: no record, nothing typed
        const exportkit::ExportResult written = writeConceptualWorkbook(data, kDay);
        QVERIFY2(written.ok(), qPrintable(written.error));
        QCOMPARE(QFileInfo(written.path).fileName(),
                 QStringLiteral("Evaluation_Conceptuelle_Saut en longueur_2AC-3_2027-03-05.xlsx"));
        const QJsonObject book = readWorkbook(written.path);
        QCOMPARE(book.value(QStringLiteral("sheets")).toArray().first().toString(),
                 QStringLiteral("Évaluation Conceptuelle"));
        QCOMPARE(row(book, 4).at(6).toString(), QStringLiteral("Total (/3.0)"));
        // 1.5 for the notebook and 1.0 for the oral give 2.5.
        QCOMPARE(row(book, 5).at(6).toDouble(), 2.5);
        QCOMPARE(row(book, 5).at(7).toString(), QStringLiteral("Très bien"));
        QCOMPARE(row(book, 6).at(3).toString(), QStringLiteral("F"));
        // A student without marks keeps a row, with a dash in place of the appreciation.
        QCOMPARE(row(book, 6).at(7).toString(), QStringLiteral("-"));
        QCOMPARE(row(book, 8).at(1).toString(), QStringLiteral("Évalués : 1 / 2"));
        // The average divides by the evaluated students only: 2.5 / 1 = 2.50, where dividing by
        // both would give 1.25.
        QCOMPARE(row(book, 8).at(2).toString(), QStringLiteral("Moyenne : 2.50 / 3.0 pts"));
    }
};

// The class has Q_OBJECT inside a .cpp, so the moc output has to be included after its definition.
ZOZ_TEST_CLASS(TestMarksExports)
#include "tst_MarksExports.moc"

/*
 * Runs the diagnostic PDF and grid exports against seeded data and reads the written files back. A
 * test first stores its rows through the fixture, then loads a notifier for the class and cycle,
 * and passes it with a bare widget to the export functions. Their results are awaited, and where a
 * file is expected the result dialog is closed from the test before titles, file names and
 * contents are compared. The expected names rest on the clock, which is fixed before each test.
 */
#include "../diagnostic/DiagnosticFixture.h"
#include "GridReader.h"
#include "diagnostic/DiagnosticEvalNotifier.h"
#include "diagnostic/DiagnosticNotifier.h"
#include "export_kit/ExportPaths.h"
#include "platform/Clock.h"
#include "analytics/DiagnosticExports.h"
#include "testkit/Await.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QTest>
#include <QWidget>

using namespace zoz;

namespace {

// Searches the export root with its subfolders, so a file left at any depth shows up. A root that
// does not exist gives an empty list too, which the tests read as nothing written.
QStringList exportedFiles()
{
    QStringList out;
    QDirIterator it(exportkit::ExportPaths::exportRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

// Qt Test calls init() before and cleanup() after each test function and each data row, so every
// run gets a fixture of its own.
class TestDiagnosticExportActions : public QObject
{
    Q_OBJECT

    std::unique_ptr<DiagnosticFixture> m_f;

    std::unique_ptr<diagnostic::DiagnosticNotifier> loaded(qint64 classId, qint64 cycleId)
    {
        auto n = std::make_unique<diagnostic::DiagnosticNotifier>(classId, cycleId, nullptr,
                                                                  &data::RepositoryHub::instance());
        // QVERIFY leaves the enclosing function without a value, which does not fit one that
        // returns a pointer, so it sits in a void lambda. A failed load is recorded as a test
        // failure, but the notifier is still returned.
        [&] { QVERIFY(testkit::await(n->load())); }();
        return n;
    }

    // Runs one export, closing its result dialog; the title it showed, or the failure.
    QString exportBoth(QWidget &screen, diagnostic::DiagnosticNotifier &n, QString *pdfPath,
                       QString *xlsxPath)
    {
        QString pdfTitle, gridTitle;
        // The handler has to be in place before the export starts, because the dialog can open
        // while the test is waiting in the event loop.
        testkit::rejectNextDialog(&screen, &gridTitle);
        auto grid = reports::exportDiagnosticGridExcel(&screen, n);
        if (!testkit::await(grid) || !grid.result().ok())
            return QStringLiteral("grid: ") + grid.result().error;
        // A finished export does not mean its dialog has been closed yet, so the title is polled
        // for up to 10 seconds. The PDF part starts only after that, which keeps the two dialogs
        // apart.
        if (!QTest::qWaitFor([&] { return !gridTitle.isEmpty(); }, 10000))
            return QStringLiteral("grid: no result dialog");
        testkit::rejectNextDialog(&screen, &pdfTitle);
        auto pdf = reports::exportDiagnosticSheetPdf(&screen, n, {&data::RepositoryHub::instance()});
        if (!testkit::await(pdf) || !pdf.result().ok())
            return QStringLiteral("pdf: ") + pdf.result().error;
        if (!QTest::qWaitFor([&] { return !pdfTitle.isEmpty(); }, 10000))
            return QStringLiteral("pdf: no result dialog");
        *pdfPath = pdf.result().path;
        *xlsxPath = grid.result().path;
        // Both titles in one string let a test check them with a single QCOMPARE. On failure a
        // text starting with "grid: " or "pdf: " is compared instead, and the two paths stay
        // unset.
        return gridTitle + u'|' + pdfTitle;
    }

private Q_SLOTS:
    void init()
    {
        m_f = std::make_unique<DiagnosticFixture>();
        platform::Clock::setFixed(QDateTime(QDate(2027, 10, 4), QTime(9, 0)));
    }
    void cleanup()
    {
        // The clock is set through a static call, so the fixed time would outlast this test if it
        // were not replaced here.
        platform::Clock::setFixed(QDateTime());
        m_f.reset();
    }

    // A pick made on screen and not saved is in both files.
    void unsavedPickIsExported()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Basketball"), m_f->classA);
        // Index 0 of the returned list is the criterion itself and its descriptors start at 1. So
        // tech[2] is the descriptor of level 2, and team[0] and team[3] below are the collective
        // criterion and its level 3.
        const QList<qint64> tech = m_f->criterion(cycle, QStringLiteral("Technique"), 4);
        const QList<qint64> team =
            m_f->criterion(cycle, QStringLiteral("Jeu collectif"), 4, QStringLiteral("collective"));
        m_f->pick(cycle, m_f->studentsA[1], tech[2], QStringLiteral("medium"));
        auto n = loaded(m_f->classA, cycle);
        // This changes the loaded notifier only, with no save after it, whereas the pick for the
        // second student was stored before loading.
        n->evals()->setLevel(team[0], QStringLiteral("strong"), team[3], m_f->studentsA[0]);

        QWidget screen;
        QString pdf, xlsx;
        QCOMPARE(exportBoth(screen, *n, &pdf, &xlsx),
                 QStringLiteral("Test Diagnostique Exporté|Test Diagnostique PDF Exporté"));
        QCOMPARE(QFileInfo(pdf).fileName(), QStringLiteral("Diagnostic_Basketball_TC1_2027-10-04.pdf"));
        QCOMPARE(QFileInfo(xlsx).fileName(),
                 QStringLiteral("Test_Diagnostique_Basketball_TC1_2027-10-04.xlsx"));
        QCOMPARE(QFileInfo(pdf).absolutePath(), QFileInfo(xlsx).absolutePath());

        const QJsonObject grid = readGrid(xlsx);
        // A1 (unsaved): the collective descriptor of level 3; A2 (stored): technique level 2.
        QCOMPARE(gridTexts(grid, 5).mid(8, 4), (QStringList{"", "", "X", ""}));
        QCOMPARE(gridTexts(grid, 5).at(13), QStringLiteral("N3"));
        QCOMPARE(gridTexts(grid, 6).mid(4, 4), (QStringList{"", "X", "", ""}));
        QCOMPARE(gridTexts(grid, 8).at(3), QStringLiteral("Évalués : 2"));

        const QString second = normalizedExtract(pdfText(pdf, 2));
        QVERIFY2(second.contains(QStringLiteral("Moyenne Générale : 3.00 / 4.0")), qPrintable(second));
        QVERIFY2(second.contains(QStringLiteral("Effectif : 3 él.")), qPrintable(second));
    }

    // The titles column has the "grid|pdf" form that exportBoth() returns. The two endurance rows
    // look for different bands, so both parts of that PDF are covered.
    void families_data()
    {
        QTest::addColumn<QString>("sport");
        QTest::addColumn<QString>("titles");
        QTest::addColumn<QString>("sheet");
        QTest::addColumn<QString>("band");
        QTest::newRow("gymnastics") << "Gymnastique au sol"
                                    << "Test Diagnostique Gymnastique Exporté|Test Diagnostique PDF Exporté"
                                    << "Test Diagnostique Gym"
                                    << "GRILLE D'OBSERVATION DIAGNOSTIQUE";
        QTest::newRow("endurance")
            << "Course en durée"
            << "Test Diagnostique Course en Durée Exporté|Test Diagnostique PDF Exporté"
            << "Test Diagnostique CD"
            << "VOLET 1 : CHRONOMÉTRIE";
        // One family for the sheet and the grid: "Demi-fond" is an endurance run for both.
        QTest::newRow("demi-fond")
            << "Demi-fond"
            << "Test Diagnostique Course en Durée Exporté|Test Diagnostique PDF Exporté"
            << "Test Diagnostique CD"
            << "VOLET 2 : RÉGULARITÉ";
    }
    void families()
    {
        QFETCH(QString, sport);
        QFETCH(QString, titles);
        QFETCH(QString, sheet);
        QFETCH(QString, band);
        const qint64 cycle = m_f->cycle(sport, m_f->classA);
        m_f->run(cycle, m_f->studentsA[0], 240, QStringLiteral("[80, 80, 80]"), 1);
        // Each data row stores both a run and a gymnastics mastery, whatever its sport. The data
        // therefore cannot hint at the family, and the sport name has to decide it.
        m_f->insert(QStringLiteral("gym_diagnostic_eval"),
                    {{QStringLiteral("cycle_id"), cycle},
                     {QStringLiteral("student_id"), m_f->studentsA[0]},
                     {QStringLiteral("element_id"), QStringLiteral("renv_chandelle_a")},
                     {QStringLiteral("mastery_level"), QStringLiteral("N2")}});
        auto n = loaded(m_f->classA, cycle);
        QWidget screen;
        QString pdf, xlsx;
        QCOMPARE(exportBoth(screen, *n, &pdf, &xlsx), titles);
        QCOMPARE(readGrid(xlsx).value("sheets").toArray(), QJsonArray{sheet});
        const QString text = normalizedExtract(pdfText(pdf));
        QVERIFY2(text.contains(band), qPrintable(text));
    }

    void allExemptedWritesNothing()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Basketball"), m_f->classA);
        m_f->db().execute(QStringLiteral("UPDATE student SET is_exempted = 1 WHERE classroom_id = ?"),
                          {m_f->classA});
        auto n = loaded(m_f->classA, cycle);
        QWidget screen;
        // Both exports are started before either is awaited, and no dialog handler is set because
        // both are expected to end with an error.
        auto pdf = reports::exportDiagnosticSheetPdf(&screen, *n, {&data::RepositoryHub::instance()});
        auto grid = reports::exportDiagnosticGridExcel(&screen, *n);
        QVERIFY(testkit::await(pdf) && testkit::await(grid));
        QCOMPARE(pdf.result().error, QStringLiteral("⚠️ Aucun élève à exporter."));
        QCOMPARE(grid.result().error, QStringLiteral("⚠️ Aucun élève à exporter."));
        QVERIFY(exportedFiles().isEmpty());
    }

    // Without the repository hub the PDF fails with a French sentence and writes nothing.
    void failureIsReported()
    {
        const qint64 cycle = m_f->cycle(QStringLiteral("Basketball"), m_f->classA);
        auto n = loaded(m_f->classA, cycle);
        QWidget screen;
        auto pdf = reports::exportDiagnosticSheetPdf(&screen, *n, {});
        QVERIFY(testkit::await(pdf));
        QVERIFY(!pdf.result().ok());
        // Only the prefix is compared, so the rest of the message may change without breaking the
        // test.
        QVERIFY(pdf.result().error.startsWith(QStringLiteral("Erreur export PDF: ")));
        QVERIFY(exportedFiles().isEmpty());
    }
};

ZOZ_TEST_CLASS(TestDiagnosticExportActions)
#include "tst_DiagnosticExportActions.moc"

/*
 * Exports the diagnostic interpretation of a seeded class in both formats and inspects the files.
 * A group name is written to the students before the page opens, so the page loads it as saved
 * data. Each export goes through the page's button, a chooser and a result dialog, with handlers
 * set up before the click that triggers them. Once both passes are over, the test counts the files
 * and reads the PDF text back to find the saved group.
 */
#include "../export_kit/ExternalTools.h"
#include "ProgramRun.h"
#include "app/ZozidoreApp.h"
#include "app/router/AppRouter.h"
#include "app/startup/Startup.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExportResultDialog.h"
#include "interpretation/DiagnosticInterpretationNotifier.h"
#include "interpretation/DiagnosticInterpretationScreen.h"
#include "main/Assembly.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"

#include <QDirIterator>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zoz;

namespace {

// Gives the first visible top-level QDialog, or null. The test uses it both to notice the chooser
// and to make sure nothing is left open after an export.
QDialog *shownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

// Lists the files under the export root at any depth, whatever their type. The test separates the
// formats afterwards by extension.
QStringList exportedFiles()
{
    QStringList out;
    QDirIterator it(exportkit::ExportPaths::exportRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

// The program as the executable assembles it: the diagnostic interpretation screen's chooser
// writes the official PDF and the workbook, both showing the groups the teacher saved.
class TestDiagnosticInterpretationExportRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::ProgramProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::ProgramProfile>(); }
    void cleanup() { m_profile.reset(); }

    void exportsPdfAndWorkbook()
    {
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        if (QTest::currentTestFailed())
            return;
        app::ZozidoreApp &program = *startup.app();
        testkit::passFirstStart(program);
        // The helper reports its failures through Qt Test and still returns here, so the test has
        // to stop itself.
        if (QTest::currentTestFailed())
            return;
        const auto ids = testkit::seedClassWithCycle(QStringLiteral("1BAC 3"), QStringLiteral("1BAC"), 3,
                                                     QStringLiteral("Volleyball"));
        // The update puts the same group name on the students of the seeded class.
        // waitForFinished() holds the test until the write is done; otherwise the page could load
        // the rows without their group.
        data::RepositoryHub::instance()
            .run([cls = ids.first](data::RepositoryHub &h) {
                h.databaseHelper().database()->update(
                    QStringLiteral("student"), {{QStringLiteral("groupe"), QStringLiteral("Équipe Rouge")}},
                    QStringLiteral("classroom_id = ?"), {cls});
            })
            .waitForFinished();
        program.window()->resize(1280, 800);
        program.router()->go(QStringLiteral("/classes/%1/diagnostic/interpretation?cycleId=%2")
                                 .arg(ids.first)
                                 .arg(ids.second));
        QTRY_VERIFY(testkit::shownPage<interpretation::DiagnosticInterpretationScreen>(program));
        auto *page = testkit::shownPage<interpretation::DiagnosticInterpretationScreen>(program);
        QTRY_VERIFY_WITH_TIMEOUT(!page->notifier()->state().isLoading, 20000);
        QTRY_VERIFY(page->exportButton()->isVisibleTo(page));

        for (const QString &entry :
             {QStringLiteral("Fiche Résultats PDF (.pdf)"), QStringLiteral("Classeur Excel (.xlsx)")}) {
            bool picked = false;
            // Waits for the chooser and clicks the entry of this pass. It has to be set up before
            // the export button is clicked, in case the chooser blocks inside that click.
            testkit::whenReady(
                page, [] { return shownDialog() != nullptr; },
                [&] {
                    for (QPushButton *b : shownDialog()->findChildren<QPushButton *>()) {
                        if (b->accessibleName() == entry) {
                            picked = true;
                            QTest::mouseClick(b, Qt::LeftButton);
                            break;
                        }
                    }
                });
            bool resultShown = false;
            // The chooser is a QDialog too, so the predicate tests the type and answers true for
            // the result dialog alone. That answer also sets resultShown, which the test waits
            // for.
            testkit::rejectNextDialog(page, nullptr, [&](QDialog *dialog) {
                resultShown = qobject_cast<exportkit::ExportResultDialog *>(dialog) != nullptr;
                return resultShown;
            });
            page->exportButton()->click();
            QTRY_VERIFY(picked);
            QTRY_VERIFY_WITH_TIMEOUT(resultShown, 20000);
            // A dialog still visible here would be taken for the chooser of the second pass.
            QTRY_VERIFY(!shownDialog());
        }
        const QStringList files = exportedFiles();
        // The PDF and the workbook share the same name prefix, so the prefix alone would match
        // both. The second filter on the extension brings each list down to one file.
        const QStringList pdfs = files.filter(QStringLiteral("/Interpretation_Diagnostic_Volleyball_1BAC 3_"))
                                     .filter(QStringLiteral(".pdf"));
        const QStringList books =
            files.filter(QStringLiteral("/Interpretation_Diagnostic_Volleyball_1BAC 3_"))
                .filter(QStringLiteral(".xlsx"));
        QCOMPARE(pdfs.size(), 1);
        QCOMPARE(books.size(), 1);
        const QString text = pdfText(pdfs.first());
        QVERIFY(text.contains(QStringLiteral("RAPPORT D'INTERPRÉTATION DIAGNOSTIQUE")));
        // The class was seeded with 3 and each of its student rows got this name, so the PDF must
        // show it exactly three times. A lower count would mean that a saved group was lost on the
        // way to the report.
        QCOMPARE(text.count(QStringLiteral("Équipe Rouge")), 3);
        // "Groupe A" must be absent: the report has to show the saved name and no other group
        // label in its place.
        QVERIFY(!text.contains(QStringLiteral("Groupe A")));
    }
};

ZOZ_TEST_CLASS(TestDiagnosticInterpretationExportRun)
#include "tst_DiagnosticInterpretationExportRun.moc"

/*
 * Exports one seeded class's summative results through the screen's own button and checks the
 * files that appear on disk. Four exports run in one program session: a PDF sheet, an Excel
 * workbook, then an analytic report for the class and one for its level. exportThrough() plays the
 * user for each of them, and exportedFiles() then lists what lies under the export root. The files
 * pile up from one export to the next, so the later checks filter the list before counting.
 */
#include "app/ZozidoreApp.h"
#include "app/router/AppRouter.h"
#include "app/startup/Startup.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/AssessmentScreen.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "data/DatabaseHelper.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExportResultDialog.h"
#include "main/Assembly.h"
#include "ProgramRun.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"

#include <QDirIterator>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zoz;

namespace {

// Gives the first visible top-level dialog, or null when there is none. It does not tell the
// format sheet from the result dialog; the caller has to know which one it expects.
QDialog *shownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

// Searches the export root with its subfolders. The suffix includes its dot (".pdf" gives the
// pattern "*.pdf"), and the paths come in the iterator's order, unsorted, so callers check that
// one is left before they take the first.
QStringList exportedFiles(const QString &suffix)
{
    QStringList out;
    QDirIterator it(exportkit::ExportPaths::exportRoot(), {QStringLiteral("*") + suffix}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

// The summative screen's export button, as the program assembles it: the format sheet, the
// chosen document written under the export root, then the result dialog.
class TestSummativeExportRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::ProgramProfile> m_profile;

    // Presses the export button, picks the entry and closes the result dialog that follows.
    void exportThrough(assessment::AssessmentScreen *screen, const QString &entry)
    {
        // Both flags are written by callbacks that run from the event loop; the waits at the end
        // keep this frame alive while they are expected.
        bool picked = false;
        // Set up before the click further down, so the callback is already in place if click()
        // does not return until the sheet closes.
        testkit::whenReady(
            screen, [] { return shownDialog() != nullptr; },
            [&] {
                for (QPushButton *b : shownDialog()->findChildren<QPushButton *>()) {
                    if (b->accessibleName() == entry) {
                        picked = true;
                        QTest::mouseClick(b, Qt::LeftButton);
                        // Leaves the loop at once: the click may close the sheet, and the
                        // remaining button pointers could then be stale.
                        break;
                    }
                }
            });
        // The result dialog runs its own loop: it is closed from a poll, never from a wait.
        bool resultShown = false;
        // The predicate accepts the result dialog alone, so the format sheet, which is a dialog
        // too, is not rejected in its place.
        testkit::rejectNextDialog(screen, nullptr, [&](QDialog *dialog) {
            resultShown = qobject_cast<exportkit::ExportResultDialog *>(dialog) != nullptr;
            return resultShown;
        });
        QVERIFY(screen->exportButton()->isVisibleTo(screen));
        screen->exportButton()->click();
        QTRY_VERIFY(picked);
        QTRY_VERIFY_WITH_TIMEOUT(resultShown, 20000);
        // Waits until no dialog is left, otherwise the next export could take this one for its
        // format sheet.
        QTRY_VERIFY(!shownDialog());
    }

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::ProgramProfile>(); }
    void cleanup() { m_profile.reset(); }

    void exportsSheetAndGrid()
    {
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        if (QTest::currentTestFailed())
            return;
        app::ZozidoreApp &program = *startup.app();
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;

        // The pair holds the class id first and the cycle id second, the order in which the
        // address below uses them.
        const auto ids = testkit::seedClassWithCycle(QStringLiteral("2AC 1"), QStringLiteral("2AC"), 12,
                                                     QStringLiteral("Handball"));

        program.window()->resize(1280, 800);
        program.router()->go(
            QStringLiteral("/classes/%1/assessment?cycleId=%2").arg(ids.first).arg(ids.second));
        QTRY_VERIFY(testkit::shownPage<assessment::AssessmentScreen>(program));
        auto *screen = testkit::shownPage<assessment::AssessmentScreen>(program);
        QTRY_VERIFY_WITH_TIMEOUT(!screen->notifier()->state().isLoading, 20000);

        exportThrough(screen, QStringLiteral("Fiche Résultats PDF (.pdf)"));
        if (QTest::currentTestFailed())
            return;
        const QStringList pdfs = exportedFiles(QStringLiteral(".pdf"));
        // The first PDF of the run, so no filter is needed yet; the count relies on an export root
        // that starts empty.
        QCOMPARE(pdfs.size(), 1);
        QVERIFY(pdfs.first().contains(QStringLiteral("/2AC/2AC 1/Handball/Bilan_Handball_2AC 1_")));

        exportThrough(screen, QStringLiteral("Classeur Excel (.xlsx)"));
        if (QTest::currentTestFailed())
            return;
        const QStringList grids = exportedFiles(QStringLiteral(".xlsx"));
        QCOMPARE(grids.size(), 1);
        QVERIFY(grids.first().contains(QStringLiteral("/Test_Bilan_Handball_2AC 1_")));

        // The analytic report of the class, then of its whole level.
        exportThrough(screen, QStringLiteral("Rapport Analytique Sommatif (2AC 1)"));
        if (QTest::currentTestFailed())
            return;
        // The sheet exported first is a PDF as well. Its name starts with "Bilan_Handball", so
        // this filter drops it and leaves the analytic report.
        QStringList reports =
            exportedFiles(QStringLiteral(".pdf")).filter(QStringLiteral("Bilan_Analytique"));
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports.first().contains(
            QStringLiteral("/2AC/2AC 1/Handball/Bilan_Analytique_Sommatif_Handball_2AC 1_")));
        exportThrough(screen, QStringLiteral("Rapport Analytique Sommatif (Toutes les classes)"));
        if (QTest::currentTestFailed())
            return;
        // Both analytic reports have "Bilan_Analytique" in their names, so the filter goes by the
        // folder instead: the paths are complete, and the class report lies under "2AC 1".
        reports =
            exportedFiles(QStringLiteral(".pdf")).filter(QStringLiteral("Rapports analytiques de niveau"));
        QCOMPARE(reports.size(), 1);
        QVERIFY(reports.first().contains(QStringLiteral(
            "/2AC/Rapports analytiques de niveau/Bilan_Analytique_Sommatif_Handball_Niveau _ 2AC")));
    }
};

ZOZ_TEST_CLASS(TestSummativeExportRun)
#include "tst_SummativeExportRun.moc"

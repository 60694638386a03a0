/*
 * Two runs of the assembled program check the bilan interpretation from entry to export. One seeds
 * a gymnastics cycle through the repository hub and reaches the page by the summative screen's
 * button, the other goes to its route directly and exports twice. Both follow the same order:
 * build a Startup, start the program, pass the first start, seed rows, then navigate, since the
 * pages load what is in the database at that moment. After each step that finishes in the event
 * loop, a QTRY macro waits before the next one.
 */
#include "ProgramRun.h"
#include "app/ZozidoreApp.h"
#include "app/router/AppRouter.h"
#include "app/startup/Startup.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/AssessmentScreen.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExportResultDialog.h"
#include "interpretation/BilanInterpretationNotifier.h"
#include "interpretation/BilanInterpretationScreen.h"
#include "interpretation/BilanTableModel.h"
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

// Returns the first visible top-level QDialog, or null when there is none. A dialog that is hidden
// but not yet deleted does not count, so the tests can use a null result to mean that the last
// dialog has closed.
QDialog *shownDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
            return d;
    }
    return nullptr;
}

// Walks the export root and its subdirectories and returns the path of each file. The entries are
// paths and not bare names, which lets a filter starting with "/" match from the beginning of a
// file name.
QStringList exportedFiles()
{
    QStringList out;
    QDirIterator it(exportkit::ExportPaths::exportRoot(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

// The program as the executable assembles it: the summative screen's "Interprétation Bilan" of a
// floor-gymnastics cycle opens the bilan interpretation, which offers the gymnastics comparison.
class TestBilanInterpretationRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::ProgramProfile> m_profile;

private Q_SLOTS:
    // Qt Test calls init() before and cleanup() after each test function, so each one gets a
    // profile object of its own. The Startup is local to the test function and is destroyed before
    // cleanup() releases the profile.
    void init() { m_profile = std::make_unique<testkit::ProgramProfile>(); }
    void cleanup() { m_profile.reset(); }

    void summativeOpensTheInterpretation()
    {
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        // A failing check inside startProgram() returns from that helper and not from this
        // function. Without this test the code would go on and use the program after a failed
        // start.
        if (QTest::currentTestFailed())
            return;
        app::ZozidoreApp &program = *startup.app();
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;

        auto &hub = data::RepositoryHub::instance();
        const qint64 year = hub.getActiveSchoolYearId().result();
        // run() hands back a future, and result() blocks until the lambda has returned. The rows
        // are therefore in place before the router moves, and the two ids are ready for the route.
        const auto ids =
            hub.run([year](data::RepositoryHub &h) {
                   auto &db = *h.databaseHelper().database();
                   // The classroom goes in first because the student and the cycle both store its
                   // id.
                   const qint64 cls = db.insert(QStringLiteral("classroom"),
                                                {{QStringLiteral("name"), QStringLiteral("2AC 1")},
                                                 {QStringLiteral("level"), QStringLiteral("2AC")},
                                                 {QStringLiteral("school_year_id"), year}});
                   db.insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), cls},
                                                         {QStringLiteral("name"), QStringLiteral("Élève 1")},
                                                         {QStringLiteral("numero"), QStringLiteral("1")},
                                                         {QStringLiteral("gender"), QStringLiteral("F")}});
                   // The sport name, number and semester set here come back in the label checked
                   // below: number 2, "Gymnastique au sol" and semester 1 give "Cycle 2 -
                   // Gymnastique au sol (S1)".
                   const qint64 cycle =
                       db.insert(QStringLiteral("cycle"),
                                 {{QStringLiteral("school_year_id"), year},
                                  {QStringLiteral("classroom_id"), cls},
                                  {QStringLiteral("cycle_number"), 2},
                                  {QStringLiteral("semester"), 1},
                                  {QStringLiteral("sport_name"), QStringLiteral("Gymnastique au sol")}});
                   return std::pair(cls, cycle);
               })
                .result();

        program.window()->resize(1280, 800);
        program.router()->go(
            QStringLiteral("/classes/%1/assessment?cycleId=%2").arg(ids.first).arg(ids.second));
        // The page turns up while the event loop runs, so the macro repeats the lookup until it
        // gives a non-null page. The macro only tests the expression, hence the second lookup that
        // keeps the pointer.
        QTRY_VERIFY(testkit::shownPage<assessment::AssessmentScreen>(program));
        auto *summative = testkit::shownPage<assessment::AssessmentScreen>(program);
        // Being shown does not mean being loaded. The click waits until the notifier has left its
        // loading state, with 20 seconds allowed for it.
        QTRY_VERIFY_WITH_TIMEOUT(!summative->notifier()->state().isLoading, 20000);
        summative->interpretationButton()->click();

        QTRY_VERIFY(testkit::shownPage<interpretation::BilanInterpretationScreen>(program));
        auto *page = testkit::shownPage<interpretation::BilanInterpretationScreen>(program);
        QTRY_VERIFY_WITH_TIMEOUT(!page->notifier()->state().isLoading, 20000);
        QVERIFY(page->notifier()->offersGymComparison());
        // One student was seeded, so the comparison's input and the table model further down must
        // each hold exactly one entry.
        QCOMPARE(page->notifier()->gymInputs().students.size(), 1);
        QCOMPARE(page->notifier()->gymInputs().cycleLabel,
                 QStringLiteral("Cycle 2 - Gymnastique au sol (S1)"));
        // The comparison is offered from the bar, or from its menu in a narrow window.
        QVERIFY(page->gymBarButton()->isVisibleTo(page) || page->menuKeys().contains(QStringLiteral("gym")));
        QCOMPARE(page->model()->rowCount(), 1);
    }

    // The export button shows; the chooser writes the PDF and the workbook of the shown class.
    void exportsPdfAndWorkbook()
    {
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        if (QTest::currentTestFailed())
            return;
        app::ZozidoreApp &program = *startup.app();
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;
        const auto ids = testkit::seedClassWithCycle(QStringLiteral("2AC 1"), QStringLiteral("2AC"), 4,
                                                     QStringLiteral("Handball"));
        program.window()->resize(1280, 800);
        // This route leads straight to the interpretation page; the way through the summative
        // screen belongs to the other test.
        program.router()->go(QStringLiteral("/classes/%1/assessment/interpretation?cycleId=%2")
                                 .arg(ids.first)
                                 .arg(ids.second));
        QTRY_VERIFY(testkit::shownPage<interpretation::BilanInterpretationScreen>(program));
        auto *page = testkit::shownPage<interpretation::BilanInterpretationScreen>(program);
        QTRY_VERIFY_WITH_TIMEOUT(!page->notifier()->state().isLoading, 20000);
        QVERIFY(page->exportButton()->isVisibleTo(page));

        // Each pass opens the chooser again and picks one format by its label, the PDF first and
        // the workbook second.
        for (const QString &entry :
             {QStringLiteral("Fiche Résultats PDF (.pdf)"), QStringLiteral("Classeur Excel (.xlsx)")}) {
            bool picked = false;
            // Both dialog handlers are set up before the export button is clicked. If a dialog
            // runs its own event loop, click() does not return until it closes, and a handler set
            // up afterwards would come too late.
            testkit::whenReady(
                page, [] { return shownDialog() != nullptr; },
                [&] {
                    for (QPushButton *b : shownDialog()->findChildren<QPushButton *>()) {
                        // The entry is matched by its accessible name. The loop stops right after
                        // the click, because the click may close the chooser and the remaining
                        // buttons in the list would go with it.
                        if (b->accessibleName() == entry) {
                            picked = true;
                            QTest::mouseClick(b, Qt::LeftButton);
                            break;
                        }
                    }
                });
            bool resultShown = false;
            // The predicate answers true just for an ExportResultDialog. The chooser, which
            // appears first, gets false and leaves resultShown unset.
            testkit::rejectNextDialog(page, nullptr, [&](QDialog *dialog) {
                resultShown = qobject_cast<exportkit::ExportResultDialog *>(dialog) != nullptr;
                return resultShown;
            });
            page->exportButton()->click();
            QTRY_VERIFY(picked);
            QTRY_VERIFY_WITH_TIMEOUT(resultShown, 20000);
            // The next pass must start with no dialog on screen. A leftover one would satisfy the
            // shownDialog() condition at once, and the search for the entry would run on the wrong
            // dialog.
            QTRY_VERIFY(!shownDialog());
        }
        const QStringList files = exportedFiles();
        // The two exports differ in their prefix. "Interpretation_Bilan_Handball" does not match
        // the name with "Progression" in it, so each filter counts one export and a size of 1 also
        // rules out a duplicate.
        QCOMPARE(files.filter(QStringLiteral("/Interpretation_Bilan_Handball_2AC 1_")).size(), 1);
        QCOMPARE(files.filter(QStringLiteral("/Interpretation_Bilan_Progression_Handball_2AC 1_")).size(), 1);
    }
};

ZOZ_TEST_CLASS(TestBilanInterpretationRun)
#include "tst_BilanInterpretationRun.moc"

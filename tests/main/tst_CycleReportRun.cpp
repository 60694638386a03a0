/*
 * Drives the cycles screen of the assembled program from a seeded class to a finished PDF. The
 * test creates a second cycle through the dialog, waits until the screen has it as its configured
 * cycle, and clicks the report button. It then checks the result three ways: the title of the
 * result dialog, the name of the one PDF under the export root, and the text extracted from it.
 * The sport is read back from the configured cycle, so the file name check follows whatever the
 * dialog picked.
 */
#include "../export_kit/ExternalTools.h"
#include "app/ZozidoreApp.h"
#include "app/router/AppRouter.h"
#include "app/startup/Startup.h"
#include "cycles/CyclesScreen.h"
#include "cycles/NewCycleDialog.h"
#include "export_kit/ExportPaths.h"
#include "export_kit/ExportResultDialog.h"
#include "main/Assembly.h"
#include "ProgramRun.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"

#include <QApplication>
#include <QComboBox>
#include <QDirIterator>
#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace zoz;

namespace {

// Collects the PDF paths below the export root, subdirectories included. Files of other types are
// filtered out and do not affect the count checked by the test.
QStringList exportedPdfs()
{
    QStringList out;
    QDirIterator it(exportkit::ExportPaths::exportRoot(), {QStringLiteral("*.pdf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

} // namespace

// The cycles screen as the program assembles it: a cycle made there, then "Rapport PDF Détaillé
// du Cycle" writes the level's report under the export root and shows the result dialog.
class TestCycleReportRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::ProgramProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::ProgramProfile>(); }
    void cleanup()
    {
        // The dialog handler below takes this test object as its context, and the object outlives
        // the single test function. Timers parented directly to it are deleted here, so none can
        // fire once the profile is gone.
        qDeleteAll(findChildren<QTimer *>(Qt::FindDirectChildrenOnly));
        m_profile.reset();
    }

    void detailedReportOfOneLevel()
    {
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        if (QTest::currentTestFailed())
            return;
        app::ZozidoreApp &program = *startup.app();
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;
        // The returned ids are not needed, as the "/cycles" route carries neither a class nor a
        // cycle.
        testkit::seedClassWithCycle(QStringLiteral("2AC 1"), QStringLiteral("2AC"), 6,
                                    QStringLiteral("Handball"));

        program.window()->resize(1280, 800);
        program.router()->go(QStringLiteral("/cycles"));
        QTRY_VERIFY(testkit::shownPage<cycles::CyclesScreen>(program));
        auto *screen = testkit::shownPage<cycles::CyclesScreen>(program);
        // The seeded cycle must be listed before the dialog opens: the dialog picks the next free number.
        QTRY_VERIFY_WITH_TIMEOUT(
            !screen->notifier()->state().isLoading && !screen->notifier()->state().cycles.isEmpty(), 20000);
        cycles::NewCycleDialog *dialog = screen->openNewCycleDialog();
        // A sport the year has no cycle of yet (the seeded cycle is a handball one).
        for (int i = 0; i < dialog->sportBox()->count(); ++i) {
            // An entry qualifies when its data equals its text and it is not "Handball". The first
            // such entry is selected; with no match the box keeps its current choice.
            if (dialog->sportBox()->itemData(i).toString() == dialog->sportBox()->itemText(i) &&
                dialog->sportBox()->itemText(i) != QStringLiteral("Handball")) {
                dialog->sportBox()->setCurrentIndex(i);
                break;
            }
        }
        dialog->createButton()->click();
        // The configured cycle is an optional that gets its value after the click on the create
        // button. Waiting for it comes before the dereference on the next line.
        QTRY_VERIFY_WITH_TIMEOUT(screen->configuredCycle().has_value(), 20000);
        const QString sport = screen->configuredCycle()->sportName;

        QToolButton *report = nullptr;
        // The configuration's bar entries, wherever the bar holds them.
        for (QWidget *w : QApplication::allWidgets()) {
            auto *b = qobject_cast<QToolButton *>(w);
            // There is no break, so the last tool button with this accessible name wins. If none
            // has it, the pointer stays null and the check after the loop ends the test before the
            // click.
            if (b && b->accessibleName() == QStringLiteral("Rapport PDF Détaillé du Cycle"))
                report = b;
        }
        QVERIFY(report);
        // The empty string doubles as the sign that no result dialog has come up yet. The handler
        // is set up before the click and fills in the title, which ends the wait below.
        QString title;
        testkit::rejectNextDialog(this, &title, [](QDialog *d) {
            return qobject_cast<exportkit::ExportResultDialog *>(d) != nullptr;
        });
        report->click();
        QTRY_VERIFY_WITH_TIMEOUT(!title.isEmpty(), 20000);
        QCOMPARE(title, QStringLiteral("Rapport Détaillé du Cycle Généré"));
        const QStringList pdfs = exportedPdfs();
        QCOMPARE(pdfs.size(), 1);
        // The expected name joins the fixed prefix, the sport and the class: for a sport "X" the
        // path must contain "/Rapport_Pedagogique_Cycle_X_2AC 1_". On failure the real path is
        // printed.
        QVERIFY2(pdfs.first().contains(QStringLiteral("/Rapport_Pedagogique_Cycle_") + sport +
                                       QStringLiteral("_2AC 1_")),
                 qPrintable(pdfs.first()));
        // simplified() turns line breaks and runs of spaces into single spaces, so a heading that
        // wraps in the PDF still matches as one phrase.
        const QString text = normalizedExtract(pdfText(pdfs.first())).simplified();
        QVERIFY(text.contains(QStringLiteral("RAPPORT PÉDAGOGIQUE DÉTAILLÉ DE CYCLE")));
        QVERIFY(text.contains(QStringLiteral("Total / Moyenne Niveau 2AC")));
    }
};

ZOZ_TEST_CLASS(TestCycleReportRun)
#include "tst_CycleReportRun.moc"

/*
 * Checks the gymnastics dashboard export at two depths. reportData() calls the function that
 * assembles the report's data and compares its fields, while the other tests run the whole PDF
 * export against a screen widget and look at the file, the dialog or the snack bar it leaves. All
 * of them feed it the same three students from dashboard(). init() gives each test a new profile,
 * a reinitialised repository hub and a fixed clock, on which the expected file name and dates
 * depend.
 */
#include "../domain/interpretation/GymProfileFixture.h"
#include "../export_kit/ExternalTools.h"
#include "app/widgets/SnackBar.h"
#include "data/RepositoryHub.h"
#include "export_kit/ExportPaths.h"
#include "platform/Clock.h"
#include "analytics/GymDashboardExport.h"
#include "testkit/Await.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSemaphore>
#include <QTest>
#include <QWidget>

using namespace zoz;
using namespace zoz::interpretation;
using namespace zoz::testfixture;

namespace {

// Two boys and a girl, in step with the counts set by hand here. The second boy has an empty
// rating map, which is how the tests get a student who counts in the class but sits at no level.
GymDashboardExportInput dashboard()
{
    GymDashboardExportInput in;
    in.className = QStringLiteral("2AC 1");
    in.level = QStringLiteral("2AC");
    in.cycleLabel = QStringLiteral("Cycle 1 · Gymnastique");
    in.boysCount = 2;
    in.girlsCount = 1;
    in.strategy = GymGroupingStrategy::homogeneousMastery;
    in.profiles = gymProfiles({{"M", {{"roul_av_a", 1}, {"roul_av_d", 3}}},
                               {"F", {{"renv_chandelle_a", 3}, {"att_planche_ecrasee_a", 3}}},
                               {"M", {}}});
    // Has to come after strategy and profiles are filled, because it reads them back from the same
    // struct; mixity keeps its default value. reportData() expects three workshops from it.
    in.workshops = GymWorkshopGenerator::generate(in.mixity, in.strategy, in.profiles);
    return in;
}

} // namespace

class TestGymDashboardExport : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;

private Q_SLOTS:
    // The temporary profile exists before the hub is reinitialised, and the wait makes sure the
    // test body starts only once the hub has finished. The fixed 4 May 2027 shows up in
    // exportWithoutProfile() as the file name's date, the printed date and the school year
    // 2026/2027.
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        data::RepositoryHub::instance().reinitialize().waitForFinished();
        platform::Clock::setFixed(QDateTime(QDate(2027, 5, 4), QTime(9, 0)));
    }
    void cleanup()
    {
        // The clock is static, so the fixed date is replaced by a null one here; otherwise it
        // would outlive the test that set it.
        platform::Clock::setFixed(QDateTime());
        m_profile.reset();
    }

    void reportData_data()
    {
        QTest::addColumn<QStringList>("identity"); // professor, establishment, direction, academy
        QTest::addColumn<QString>("activeYear");   // "" for none
        QTest::addColumn<QStringList>("expected"); // teacher, establishment, direction, academy ("" for none)
        QTest::addColumn<QString>("schoolYear");
        QTest::newRow("a whole profile")
            << QStringList{"Amal Benali", "Lycée Ibn Sina", "Direction Fès", "AREF Fès-Meknès"} << "2026/2027"
            << QStringList{"Amal Benali", "Lycée Ibn Sina", "Direction Fès", "AREF Fès-Meknès"}
            << "2026/2027";
        // Without an active year the school year comes from the report date: 5 March 2027 falls in
        // the year begun in autumn 2026, hence 2026/2027.
        QTest::newRow("no profile: dashes, and the calendar years")
            << QStringList{"—", "—", "—", "—"} << "" << QStringList{"", "", "", ""} << "2026/2027";
        // The active year of two spaces is not empty, so reportData() passes it on as a real
        // value, and the report itself has to treat it as missing.
        QTest::newRow("blank values are missing") << QStringList{"  ", "Collège Atlas", "", "—"} << "  "
                                                  << QStringList{"", "Collège Atlas", "", ""} << "2026/2027";
    }

    void reportData()
    {
        QFETCH(QStringList, identity);
        QFETCH(QString, activeYear);
        QFETCH(QStringList, expected);
        QFETCH(QString, schoolYear);
        exportkit::ReportHeaderInfo info;
        info.professorName = identity.at(0);
        info.establishment = identity.at(1);
        info.direction = identity.at(2);
        info.academy = identity.at(3);
        // The date is an argument and differs from the fixed clock on purpose: 05/03/2027 in the
        // result shows that the argument was used and not today's 4 May.
        const GymDashboardReportData d = reports::gymDashboardReportData(
            dashboard(), info, activeYear.isEmpty() ? std::nullopt : std::optional(activeYear),
            QDate(2027, 3, 5));
        // Folds a missing value into "" so that the four fields can be compared as one list.
        const auto text = [](const std::optional<QString> &v) { return v.value_or(QString()); };
        QCOMPARE(
            (QStringList{text(d.teacherName), text(d.establishment), text(d.direction), text(d.academie)}),
            expected);
        QCOMPARE(d.schoolYear, schoolYear);
        QCOMPARE(d.date, QStringLiteral("05/03/2027"));
        QCOMPARE(d.dashboard.className, QStringLiteral("2AC 1"));
        QCOMPARE(d.dashboard.workshops.size(), 3);
        QCOMPARE(d.stats.studentCount, 3);
        // The third student has nothing rated: at no level.
        QCOMPARE((QList<int>{d.stats.countN1, d.stats.countN2, d.stats.countN3}), (QList<int>{0, 1, 1}));
        // Completes the level counts: 0 + 1 + 1 placed students and 1 without a rating make the 3
        // of studentCount.
        QCOMPARE(d.stats.notEvaluatedCount, 1);
        QCOMPARE(d.stats.totalElements, 3); // the D roll is left out at collège
        // Among the ratings that count, roul_av_a at 1 is the only one below 3, so its family is
        // the one to work on first.
        QCOMPARE(d.stats.priorityFamily, gymnastics::GymFamily::roulements);
    }

    void exportWithoutProfile()
    {
        QWidget screen;
        screen.show();
        QString title;
        // Armed before the export starts, so that the result dialog is closed when it opens and
        // cannot hold up the test.
        testkit::rejectNextDialog(&screen, &title);
        auto future = reports::exportGymDiagnosticDashboardPdf(&screen, dashboard(),
                                                               {&data::RepositoryHub::instance()});
        QVERIFY(testkit::await(future));
        const exportkit::ExportResult result = future.result();
        QVERIFY2(result.ok(), qPrintable(result.error));
        // Polls, because the dialog may open a little after the future has finished.
        QTRY_COMPARE(title, QStringLiteral("Tableau de Bord PDF Exporté"));
        QCOMPARE(QFileInfo(result.path).fileName(),
                 QStringLiteral("Tableau_Bord_Diagnostic_Gym_2AC 1_2027-05-04.pdf"));
        QVERIFY(exportkit::ExportPaths::isInsideExportRoot(result.path));
        // simplified() turns line breaks and runs of spaces into single spaces, so a label and its
        // value still match when the layout separates them.
        const QString text = normalizedExtract(pdfText(result.path)).simplified();
        QVERIFY(text.contains(QStringLiteral("Date : 04/05/2027")));
        QVERIFY(text.contains(QStringLiteral("Année Scolaire : 2026/2027")));
        // With no name in the profile the whole line is left out of the PDF, label included.
        QVERIFY(!text.contains(QStringLiteral("Professeur :")));
        QVERIFY(!text.contains(QStringLiteral("Établissement :")));
    }

    void failingWriteShowsTheRedMessage()
    {
        // A file where the export folder should be: nothing can be written under it.
        const QString root = exportkit::ExportPaths::exportRoot();
        // The parent folder must exist, or the blocking file could not be created at the export
        // root's own path.
        QVERIFY(QDir().mkpath(QFileInfo(root).path()));
        QFile blocker(root);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        QWidget screen;
        screen.show();
        QString title;
        testkit::rejectNextDialog(&screen, &title);
        auto future = reports::exportGymDiagnosticDashboardPdf(&screen, dashboard(),
                                                               {&data::RepositoryHub::instance()});
        QVERIFY(testkit::await(future));
        QCOMPARE(future.result().error, QStringLiteral("Erreur lors de la génération du PDF."));
        app::SnackBar *snack = app::SnackBar::current(&screen);
        QVERIFY(snack);
        QCOMPARE(snack->text(), QStringLiteral("Erreur lors de la génération du PDF."));
        QCOMPARE(snack->background(), QColor(0xF4, 0x43, 0x36));
        // Gives the event loop time to open a dialog; checking the title at once would also pass
        // for a dialog that came late.
        QTest::qWait(50);
        QVERIFY(title.isEmpty()); // no result dialog
    }

    void screenClosedMeanwhile()
    {
        // On the heap because the test deletes it halfway through the export.
        auto *screen = new QWidget;
        // The worker holds the export's read until the screen is gone.
        QSemaphore gate;
        // The semaphore starts with no permits, so this job blocks in acquire() until release() is
        // called. It is queued before the export, whose read must wait behind it while the widget
        // is deleted.
        auto held = data::RepositoryHub::instance().run([&gate](data::RepositoryHub &) { gate.acquire(); });
        auto future =
            reports::exportGymDiagnosticDashboardPdf(screen, dashboard(), {&data::RepositoryHub::instance()});
        delete screen;
        gate.release();
        // The job refers to the local semaphore, so it has to end before this function returns.
        held.waitForFinished();
        testkit::await(future);
        // Passes if the export folder was not created at all, or was created and holds nothing.
        QVERIFY(!QFileInfo::exists(exportkit::ExportPaths::exportRoot()) ||
                QDir(exportkit::ExportPaths::exportRoot()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }
};

ZOZ_TEST_CLASS(TestGymDashboardExport)
#include "tst_GymDashboardExport.moc"

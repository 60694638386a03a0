/*
 * Starts the assembled program on a temporary profile and follows attendance from the screens to
 * the exported files. The class and its students go straight into the database, while the cycle
 * and both roll calls go through the screens and their notifiers. Each step waits for its page or
 * its loading to finish, because routing and database work complete later. The roll-call screen of
 * the second session stays open and exports both registers, whose figures must match the codes
 * entered.
 */
#include "../export_kit/ExternalTools.h"
#include "app/ZozidoreApp.h"
#include "app/ports/AccountPort.h"
#include "app/ports/GuidancePort.h"
#include "app/router/AppRouter.h"
#include "app/router/RouterView.h"
#include "app/startup/Startup.h"
#include "cycles/AttendanceScreen.h"
#include "cycles/CycleSessionsNotifier.h"
#include "cycles/CycleSessionsScreen.h"
#include "cycles/CyclesScreen.h"
#include "cycles/NewCycleDialog.h"
#include "cycles/RollCallTableModel.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "main/Assembly.h"
#include "platform/xlsx/XlsxReader.h"
#include "testkit/Await.h"
#include "ProgramRun.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"
#include "testkit/WhenReady.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace zoz;

// The program as the executable assembles it: a class of four, a cycle made on the cycles
// screen, two roll calls taken on the roll-call screen, then both registers exported.
class TestAttendanceRegisterRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::ProgramProfile> m_profile;

private Q_SLOTS:
    // Built before the program starts, since ProgramProfile also reconnects the repositories to
    // the new database.
    void init() { m_profile = std::make_unique<testkit::ProgramProfile>(); }
    // Timers parented directly to this object go first, so none can fire after the test. Dropping
    // the profile then waits for the last database work before its folder goes.
    void cleanup()
    {
        qDeleteAll(findChildren<QTimer *>(Qt::FindDirectChildrenOnly));
        m_profile.reset();
    }

    void twoRollCallsThenBothRegisters()
    {
        // Local to the test, so it is destroyed before cleanup() drops the profile.
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        // A failed check inside a helper returns from that helper only; without this test the code
        // would go on and use a program that never started.
        if (QTest::currentTestFailed())
            return;
        app::ZozidoreApp &program = *startup.app();
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;

        // seedClassWithCycle() would also insert a cycle; here the dialog has to create it, so
        // only the class and its students are inserted.
        auto &hub = data::RepositoryHub::instance();
        const qint64 year = hub.getActiveSchoolYearId().result();
        const qint64 classId =
            hub.run([year](data::RepositoryHub &h) {
                   auto &db = *h.databaseHelper().database();
                   const qint64 id = db.insert(QStringLiteral("classroom"),
                                               {{QStringLiteral("name"), QStringLiteral("TC 3")},
                                                {QStringLiteral("level"), QStringLiteral("TC")},
                                                {QStringLiteral("school_year_id"), year}});
                   // Numbers run from 1 to 4, while the rows of the roll call run from 0: student
                   // 2 is row 1.
                   for (int i = 1; i <= 4; ++i)
                       db.insert(QStringLiteral("student"),
                                 {{QStringLiteral("classroom_id"), id},
                                  {QStringLiteral("name"), QStringLiteral("Élève %1").arg(i)},
                                  {QStringLiteral("numero"), QString::number(i)},
                                  {QStringLiteral("gender"), QStringLiteral("F")}});
                   return id;
               })
                .result();

        program.router()->go(QStringLiteral("/cycles"));
        QTRY_VERIFY(testkit::shownPage<cycles::CyclesScreen>(program));
        auto *cyclesScreen = testkit::shownPage<cycles::CyclesScreen>(program);
        // The page appears before its data, so the dialog waits until loading is over.
        QTRY_VERIFY(!cyclesScreen->notifier()->state().isLoading);
        cycles::NewCycleDialog *dialog = cyclesScreen->openNewCycleDialog();
        // The sport is picked by position; its name is read back below for the check on the export
        // path.
        dialog->sportBox()->setCurrentIndex(2);
        dialog->createButton()->click();
        QTRY_VERIFY(cyclesScreen->configuredCycle().has_value());
        const qint64 cycleId = cyclesScreen->configuredCycle()->id;
        const QString sport = cyclesScreen->configuredCycle()->sportName;

        program.router()->go(QStringLiteral("/classes/%1/sessions?cycleId=%2").arg(classId).arg(cycleId));
        QTRY_VERIFY(testkit::shownPage<cycles::CycleSessionsScreen>(program));
        auto *sessions = testkit::shownPage<cycles::CycleSessionsScreen>(program);
        const auto *sessionsNotifier = sessions->findChild<cycles::CycleSessionsNotifier *>();
        // The new cycle brings twelve sessions, which fixes the number of session columns in the
        // sheet.
        QTRY_VERIFY(sessionsNotifier->state().sessions.size() == 12);
        // A copy, so both roll calls take their session from the same list whatever the notifier's
        // state becomes.
        const QList<data::Session> list = sessionsNotifier->state().sessions;

        // Session 1: student 2 absent; session 2: student 3 late.
        const QStringList codes[] = {
            {QStringLiteral("P"), QStringLiteral("A"), QStringLiteral("P"), QStringLiteral("P")},
            {QStringLiteral("P"), QStringLiteral("P"), QStringLiteral("R"), QStringLiteral("P")}};
        cycles::AttendanceScreen *rollCall = nullptr;
        for (int s = 0; s < 2; ++s) {
            sessions->openRollCall(list.at(s));
            QTRY_VERIFY(testkit::shownPage<cycles::AttendanceScreen>(program));
            rollCall = testkit::shownPage<cycles::AttendanceScreen>(program);
            QTRY_VERIFY(rollCall->model()->rowCount() == 4 && !rollCall->notifier()->state().isLoading);
            // Only the absent and the late student are set. The others keep the state the screen
            // gave them, which the register must show as P.
            for (int row = 0; row < 4; ++row)
                if (codes[s][row] != QLatin1String("P"))
                    rollCall->notifier()->setStatus(rollCall->model()->studentId(row), codes[s][row]);
            auto saved = rollCall->saveRollCall();
            QVERIFY(testkit::await(saved));
            QVERIFY(saved.result());
            // Goes back after the first roll call only; the second one stays open because the
            // exports below are made from it.
            if (s == 0) {
                rollCall->goBack();
                QTRY_VERIFY(testkit::shownPage<cycles::CycleSessionsScreen>(program));
            }
        }

        // Set before the export starts, and again before the next one, since it covers a single
        // dialog.
        testkit::rejectNextDialog(this);
        auto pdf = rollCall->exportRegisterPdf();
        QVERIFY(testkit::await(pdf));
        QVERIFY2(pdf.result().ok(), qPrintable(pdf.result().error));
        const QString text = normalizedExtract(pdfText(pdf.result().path)).simplified();
        // The mark starts at 5; the absence costs 0.5 and the late arrival 0.25. The average is (5
        // + 4.5 + 4.75 + 5) / 4 = 4.8125, printed as 4.81.
        QVERIFY2(
            text.contains(QStringLiteral("Effectif : 4 | Absences Totales : 1 | Moyenne Note : 4.81 / 5")),
            qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("Élève 3")));

        testkit::rejectNextDialog(this);
        auto xlsx = rollCall->exportRegisterExcel();
        QVERIFY(testkit::await(xlsx));
        QVERIFY2(xlsx.result().ok(), qPrintable(xlsx.result().error));
        // The file is filed by level, class name and sport, in that order.
        QVERIFY(xlsx.result().path.contains(QStringLiteral("/TC/TC 3/") + sport + u'/'));
        QFile file(xlsx.result().path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const auto book = platform::xlsx::readWorkbook(file.readAll());
        QVERIFY(book);
        // Indexes are zero-based: row 4 is student 1, so rows 5 and 6 are students 2 and 3.
        // Sessions fill columns 4 to 15, and the totals are counted from there, hence the 12 in
        // their indexes.
        const auto &rows = book->sheets.first().rows;
        // From row 5 of the sheet, one row per student; twelve session columns.
        QCOMPARE(rows.at(5).at(4).text, QStringLiteral("A"));
        QCOMPARE(rows.at(5).at(5).text, QStringLiteral("P"));
        QCOMPARE(rows.at(6).at(5).text, QStringLiteral("R"));
        QCOMPARE(rows.at(5).at(12 + 5).number, 1.0); // Absences (A)
        // One presence out of the two sessions taken; the ten sessions without a roll call do not
        // lower the rate.
        QCOMPARE(rows.at(5).at(12 + 11).text, QStringLiteral("50.0%"));
        QCOMPARE(rows.at(5).at(12 + 12).number, 4.5);
        // Student 3 was late once: 5 - 0.25.
        QCOMPARE(rows.at(6).at(12 + 12).number, 4.75);
    }
};

ZOZ_TEST_CLASS(TestAttendanceRegisterRun)
#include "tst_AttendanceRegisterRun.moc"

#include "ProgramRun.h"
#include "app/PelmiApp.h"
#include "app/router/AppRouter.h"
#include "app/startup/Startup.h"
#include "assessment/AssessmentNotifier.h"
#include "assessment/AssessmentScreen.h"
#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/sql/Database.h"
#include "interpretation/BilanInterpretationNotifier.h"
#include "interpretation/BilanInterpretationScreen.h"
#include "interpretation/BilanTableModel.h"
#include "main/Assembly.h"
#include "testkit/TestMain.h"

#include <QMainWindow>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

using namespace zoz;

// The program as the executable assembles it: the summative screen's "Interprétation Bilan" of a
// floor-gymnastics cycle opens the bilan interpretation, which offers the gymnastics comparison.
class TestBilanInterpretationRun : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::ProgramProfile> m_profile;

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::ProgramProfile>(); }
    void cleanup() { m_profile.reset(); }

    void summativeOpensTheInterpretation()
    {
        app::Startup startup(assembly::programParts());
        testkit::startProgram(startup);
        if (QTest::currentTestFailed())
            return;
        app::PelmiApp &program = *startup.app();
        testkit::passFirstStart(program);
        if (QTest::currentTestFailed())
            return;

        auto &hub = data::RepositoryHub::instance();
        const qint64 year = hub.getActiveSchoolYearId().result();
        const auto ids =
            hub.run([year](data::RepositoryHub &h) {
                   auto &db = *h.databaseHelper().database();
                   const qint64 cls = db.insert(QStringLiteral("classroom"),
                                                {{QStringLiteral("name"), QStringLiteral("2AC 1")},
                                                 {QStringLiteral("level"), QStringLiteral("2AC")},
                                                 {QStringLiteral("school_year_id"), year}});
                   db.insert(QStringLiteral("student"), {{QStringLiteral("classroom_id"), cls},
                                                         {QStringLiteral("name"), QStringLiteral("Élève 1")},
                                                         {QStringLiteral("numero"), QStringLiteral("1")},
                                                         {QStringLiteral("gender"), QStringLiteral("F")}});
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
        QTRY_VERIFY(testkit::shownPage<assessment::AssessmentScreen>(program));
        auto *summative = testkit::shownPage<assessment::AssessmentScreen>(program);
        QTRY_VERIFY_WITH_TIMEOUT(!summative->notifier()->state().isLoading, 20000);
        summative->interpretationButton()->click();

        QTRY_VERIFY(testkit::shownPage<interpretation::BilanInterpretationScreen>(program));
        auto *page = testkit::shownPage<interpretation::BilanInterpretationScreen>(program);
        QTRY_VERIFY_WITH_TIMEOUT(!page->notifier()->state().isLoading, 20000);
        QVERIFY(page->notifier()->offersGymComparison());
        QCOMPARE(page->notifier()->gymInputs().students.size(), 1);
        QCOMPARE(page->notifier()->gymInputs().cycleLabel,
                 QStringLiteral("Cycle 2 - Gymnastique au sol (S1)"));
        // The comparison is offered from the bar, or from its menu in a narrow window.
        QVERIFY(page->gymBarButton()->isVisibleTo(page) || page->menuKeys().contains(QStringLiteral("gym")));
        QCOMPARE(page->model()->rowCount(), 1);
    }
};

ZOZ_TEST_CLASS(TestBilanInterpretationRun)
#include "tst_BilanInterpretationRun.moc"

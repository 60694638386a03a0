#include "guidance/GuidedTourService.h"
#include "platform/Preferences.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QSignalSpy>
#include <QTest>

using namespace zoz;
using namespace zoz::guidance;
using platform::Preferences;

class TestGuidedTourService : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    const QString kSeen = QStringLiteral("pelmi_has_seen_product_tour_v1");

private Q_SLOTS:
    void init() { m_profile = std::make_unique<testkit::TempProfile>(); }
    void cleanup() { m_profile.reset(); }

    void loadFlag_data()
    {
        QTest::addColumn<QString>("stored"); // empty: absent
        QTest::addColumn<bool>("seen");
        QTest::newRow("empty store") << "" << false;
        QTest::newRow("seen") << "true" << true;
        QTest::newRow("not seen") << "false" << false;
        QTest::newRow("garbage") << "peut-être" << false;
    }
    void loadFlag()
    {
        QFETCH(QString, stored);
        QFETCH(bool, seen);
        if (!stored.isEmpty())
            Preferences::setString(kSeen, stored);
        GuidedTourService service;
        QVERIFY(!service.hasPreferencesHandle());
        QVERIFY(!service.productTourSeen());
        service.loadProductTourFlag().waitForFinished();
        QVERIFY(service.hasPreferencesHandle());
        QCOMPARE(service.productTourSeen(), seen);
    }

    void markSeenSetsMemoryAndStore()
    {
        GuidedTourService service;
        service.markProductTourSeen().waitForFinished();
        QVERIFY(service.productTourSeen());
        QVERIFY(Preferences::getBool(kSeen));
        GuidedTourService nextRun;
        nextRun.loadProductTourFlag().waitForFinished();
        QVERIFY(nextRun.productTourSeen());
    }

    void resetForgetsTourAndTipsOnly()
    {
        Preferences::setBool(QStringLiteral("pelmi_guided_tour_completed_v1"), true);
        Preferences::setBool(QStringLiteral("coach_tip_seen_class_hub"), true);
        Preferences::setBool(QStringLiteral("coach_tip_seen_cycles"), true);
        Preferences::setBool(QStringLiteral("has_seen_showcase_assessment"), true);
        Preferences::setBool(kSeen, true);
        GuidedTourService service;
        QSignalSpy step(&service, &GuidedTourService::stepChanged);
        service.resetAllTipsAndTour(nullptr).waitForFinished();
        QVERIFY(!Preferences::contains(QStringLiteral("pelmi_guided_tour_completed_v1")));
        QVERIFY(!Preferences::contains(QStringLiteral("coach_tip_seen_class_hub")));
        QVERIFY(!Preferences::contains(QStringLiteral("coach_tip_seen_cycles")));
        QVERIFY(Preferences::contains(QStringLiteral("has_seen_showcase_assessment")));
        QVERIFY(Preferences::getBool(kSeen)); // the product tour is a different one
        QCOMPARE(service.step(), CoachOnboardingStep::welcome);
        QCOMPARE(step.count(), 1);
    }
};

ZOZ_TEST_CLASS(TestGuidedTourService)
#include "tst_GuidedTourService.moc"

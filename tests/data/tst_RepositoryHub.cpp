#include "data/DatabaseHelper.h"
#include "data/RepositoryHub.h"
#include "data/repositories/CycleRepository.h"
#include "data/sql/Database.h"
#include "data/sql/SqlError.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace zoz;
using namespace zoz::data;

class TestRepositoryHub : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    RepositoryHub &hub() { return RepositoryHub::instance(); }

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        hub().reinitialize().waitForFinished();
    }
    void cleanup() { m_profile.reset(); }

    void concurrentInitsShareOneRun()
    {
        const int before = hub().generation();
        QList<QFuture<void>> futures;
        for (int i = 0; i < 5; ++i)
            futures.append(hub().init());
        for (auto &f : futures)
            f.waitForFinished();
        QCOMPARE(hub().generation(), before);
        hub().init(true).waitForFinished();
        QCOMPARE(hub().generation(), before + 1);
    }

    void runContinuesOnTheUiThread()
    {
        QThread *uiThread = QThread::currentThread();
        QThread *ranOn = nullptr;
        bool done = false;
        hub()
            .run([&](RepositoryHub &h) {
                ranOn = QThread::currentThread();
                h.databaseHelper().database()->execute(
                    QStringLiteral("INSERT INTO cycle (school_year_id, cycle_number, semester, sport_name) "
                                   "VALUES (1, 2, 1, 'Volley')"));
                return h.cycleRepository()->getAllCycles().size();
            })
            .then(this, [&](qsizetype n) {
                QCOMPARE(n, 1);
                QCOMPARE(QThread::currentThread(), uiThread);
                done = true;
            });
        QTRY_VERIFY(done);
        QVERIFY(ranOn != uiThread);
    }

    void reinitializeAfterPurgeSeesTheEmptyDatabase()
    {
        hub()
            .run([](RepositoryHub &h) {
                h.databaseHelper().database()->execute(
                    QStringLiteral("INSERT INTO cycle (school_year_id, cycle_number, semester, sport_name) "
                                   "VALUES (1, 1, 1, 'Hand')"));
            })
            .waitForFinished();
        auto old = hub().run([](RepositoryHub &h) { return h.cycleRepository(); }).result();
        DatabaseHelper::instance().purgeAllUserData();
        hub().reinitialize().waitForFinished();
        QCOMPARE(
            hub().run([](RepositoryHub &h) { return h.cycleRepository()->getAllCycles().size(); }).result(),
            0);
        // The old repository kept the closed connection: it fails (neutral result), never reads the new file.
        QVERIFY(old->getAllCycles().isEmpty());
    }

    void failedInitIsRetried()
    {
        DatabaseHelper::instance().reset();
        const QString path = QDir(m_profile->applicationSupport()).filePath(QStringLiteral("zozidore.db"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database at all");
        }
        auto first = hub().reinitialize();
        QVERIFY_THROWS_EXCEPTION(DatabaseFileError, first.waitForFinished());
        QVERIFY(!hub().isInitialized());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, hub().cycleRepository());
        QFile::remove(path);
        hub().init().waitForFinished();
        QVERIFY(hub().isInitialized());
        QCOMPARE(hub().getActiveSchoolYearId().result() > 0, true);
    }

    void forcedInitReplacesEveryRepository()
    {
        const auto before = std::make_tuple(hub().penaltyConfigRepository(), hub().cycleRepository(),
                                            hub().studentRepository(), hub().classroomRepository(),
                                            hub().professorRepository());
        hub().init(true).waitForFinished();
        QVERIFY(std::get<0>(before) != hub().penaltyConfigRepository());
        QVERIFY(std::get<1>(before) != hub().cycleRepository());
        QVERIFY(std::get<2>(before) != hub().studentRepository());
        QVERIFY(std::get<3>(before) != hub().classroomRepository());
        QVERIFY(std::get<4>(before) != hub().professorRepository());
        const auto kept = hub().cycleRepository();
        hub().init().waitForFinished();
        QVERIFY(kept == hub().cycleRepository());
    }

    void repositoriesFailFastBeforeInit()
    {
        const bool all =
            hub().penaltyConfigRepository() && hub().evaluationRepository() && hub().cycleRepository() &&
            hub().sessionRepository() && hub().attendanceRepository() && hub().studentRepository() &&
            hub().classroomLookupRepository() && hub().schoolYearRepository() &&
            hub().classroomRepository() && hub().athleticsEvalRepository() && hub().assTeamRepository() &&
            hub().physicalTestRepository() && hub().professorRepository() && hub().criteriaRepository() &&
            hub().customGroupRepository() && hub().courseDureeRepository() && hub().medicalRecordRepository();
        QVERIFY(all);
        DatabaseHelper::instance().reset();
        const QString path = QDir(m_profile->applicationSupport()).filePath(QStringLiteral("zozidore.db"));
        QFile::remove(path);
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("not a database at all");
        }
        QVERIFY_THROWS_EXCEPTION(DatabaseFileError, hub().reinitialize().waitForFinished());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, hub().medicalRecordRepository());
        QVERIFY_THROWS_EXCEPTION(std::logic_error, hub().criteriaRepository());
    }
};

ZOZ_TEST_CLASS(TestRepositoryHub)
#include "tst_RepositoryHub.moc"

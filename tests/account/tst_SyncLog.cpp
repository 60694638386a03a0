/*
 * Runs one push and one restore against the local test server, then reads the captured log to
 * check that the account appears there just as a digest.
 */
#include "SyncFixture.h"

#include "platform/Log.h"
#include "testkit/TestMain.h"

using namespace zoz;
using namespace synctest;

// The lines a push and a restore write name the account by a digest, never by its id or address.
class TestSyncLog : public QObject
{
    Q_OBJECT

    SyncFixture m_f;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_f.startServer()); }
    void init() { m_f.setUp(); }
    void cleanup() { m_f.tearDown(); }

    void digestOfTheAccountOnly()
    {
        m_f.fx.addClass(QStringLiteral("6e A"));
        QVERIFY(m_f.result(m_f.sync->pushToCloud(true)).success);
        QVERIFY(m_f.result(m_f.sync->restoreFromCloud()).success);

        const QString digest = platform::Log::digest(m_f.userId());
        QCOMPARE(digest.size(), 8);
        QCOMPARE(platform::Log::digest(m_f.userId()), digest);
        // One more character must change the digest, so a constant of eight characters would fail.
        QVERIFY(platform::Log::digest(m_f.userId() + u'x') != digest);
        // The two negative checks also pass on an empty log, so one line has to hold the digest.
        bool named = false;
        for (const QString &line : m_f.fx.log()) {
            QVERIFY2(!line.contains(m_f.userId()), qPrintable(line));
            QVERIFY2(!line.contains(m_f.email), qPrintable(line));
            named = named || line.contains(digest);
        }
        QVERIFY(named);
    }
};

ZOZ_TEST_CLASS(TestSyncLog)
#include "tst_SyncLog.moc"

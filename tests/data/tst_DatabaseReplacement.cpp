#include "data/DatabaseHelper.h"
#include "data/DatabaseReplacement.h"
#include "data/DatabaseSetup.h"
#include "data/sql/Database.h"
#include "platform/Log.h"
#include "testkit/TempProfile.h"
#include "testkit/TestMain.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <csignal>
#include <memory>

#ifdef Q_OS_UNIX
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace zoz;
using data::Database;
using data::DatabaseHelper;
using data::replacement::Step;
namespace replacement = data::replacement;

Q_DECLARE_METATYPE(Step)

namespace {

// A whole file of the program's, told apart by one school year's label.
void writeProgramFile(const QString &path, const QString &mark)
{
    auto db = Database::open(path);
    data::setup::bringUpToDate(*db);
    db->execute(QStringLiteral("INSERT INTO school_year (label, is_active) VALUES (?, 0)"), {mark});
    db->close();
    for (const char *suffix : {"-wal", "-shm", "-journal"})
        QFile::remove(path + QLatin1String(suffix));
}

// The mark the file holds: "old", "new", "" for a file without one, "missing" for no file.
QString markOf(const QString &path)
{
    if (!QFile::exists(path))
        return QStringLiteral("missing");
    auto db = Database::open(path, data::OpenAccess::ReadOnly);
    const QString mark =
        db->scalar(QStringLiteral("SELECT label FROM school_year WHERE label IN ('old', 'new')")).toString();
    db->close();
    return mark;
}

} // namespace

class TestDatabaseReplacement : public QObject
{
    Q_OBJECT

    std::unique_ptr<testkit::TempProfile> m_profile;
    QStringList m_log;

    QString live() const { return QDir(m_profile->root()).filePath(QStringLiteral("restore/zozidore.db")); }

private Q_SLOTS:
    void init()
    {
        m_profile = std::make_unique<testkit::TempProfile>();
        QDir().mkpath(QFileInfo(live()).absolutePath());
        m_log.clear();
        platform::Log::setSink([this](const QString &line) { m_log.append(line); });
    }
    void cleanup()
    {
        platform::Log::setSink(nullptr);
        DatabaseHelper::instance().reset();
        m_profile.reset();
    }

    // A process killed before any one file operation of the install (or not at all) leaves a
    // whole live file, the previous one or the restored one, and the next start opens it.
    void aKillAtAnyStepLeavesAWholeLiveFile_data()
    {
        QTest::addColumn<int>("killAt"); // -1: no kill
        QTest::addColumn<QString>("expected");
        QTest::addRow("before the copy to the safety copy") << int(Step::CopyToSafety) << "old";
        QTest::addRow("before the safety copy is renamed") << int(Step::RenameSafety) << "old";
        QTest::addRow("before the journal files are removed") << int(Step::RemoveCompanions) << "old";
        QTest::addRow("before the restored file replaces the live one") << int(Step::ReplaceLive) << "old";
        QTest::addRow("before the safety copy is removed") << int(Step::RemoveSafety) << "new";
        QTest::addRow("not killed") << -1 << "new";
    }
    void aKillAtAnyStepLeavesAWholeLiveFile()
    {
#ifndef Q_OS_UNIX
        QSKIP("needs fork()");
#else
        QFETCH(int, killAt);
        QFETCH(QString, expected);
        const QString candidate = replacement::candidatePath(live());
        writeProgramFile(live(), QStringLiteral("old"));
        writeProgramFile(candidate, QStringLiteral("new"));
        // Journal files of the previous file, which must not reach the restored one.
        QFile wal(live() + QStringLiteral("-wal"));
        QVERIFY(wal.open(QIODevice::WriteOnly));
        wal.close();

        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            replacement::install(candidate, live(), [killAt](Step step) {
                if (int(step) == killAt)
                    raise(SIGKILL);
            });
            _exit(0);
        }
        int status = 0;
        QCOMPARE(waitpid(child, &status, 0), child);
        QCOMPARE(WIFSIGNALED(status), killAt >= 0);

        QVERIFY(QFile::exists(live()));
        QCOMPARE(replacement::recoverInterruptedRestore(live()), std::nullopt);
        QCOMPARE(markOf(live()), expected);
        if (expected == u"new")
            QVERIFY(!QFile::exists(live() + QStringLiteral("-wal")));
#endif
    }

    // A folder left without its live file by an interrupted restore: the start puts a whole file
    // back, the restored one when it is still sound, else the safety copy, and says so.
    void leftoversOnlyArePutBackBeforeAnyNewFile_data()
    {
        QTest::addColumn<bool>("candidate");    // the checked file of the restore is there
        QTest::addColumn<bool>("damaged");      // and is not a database of the program's
        QTest::addColumn<bool>("safety");       // the safety copy is there
        QTest::addColumn<bool>("emptyLive");    // an empty live file stands in their way
        QTest::addColumn<QString>("expected");  // the live file's mark after
        QTest::addColumn<QString>("noticeHas"); // part of the French notice, or "" for none
        QTest::addRow("only the safety copy") << false << false << true << false << "old"
                                              << "avant";
        QTest::addRow("the safety copy, an empty live file") << false << false << true << true << "old"
                                                             << "avant";
        QTest::addRow("both") << true << false << true << false << "new"
                              << "menée à son terme";
        QTest::addRow("only the restored file") << true << false << false << false << "new"
                                                << "menée à son terme";
        QTest::addRow("a damaged restored file and the safety copy") << true << true << true << false << "old"
                                                                     << "avant";
        QTest::addRow("a damaged restored file only") << true << true << false << false << "missing"
                                                      << "";
        QTest::addRow("nothing") << false << false << false << false << "missing"
                                 << "";
    }
    void leftoversOnlyArePutBackBeforeAnyNewFile()
    {
        QFETCH(bool, candidate);
        QFETCH(bool, damaged);
        QFETCH(bool, safety);
        QFETCH(bool, emptyLive);
        QFETCH(QString, expected);
        QFETCH(QString, noticeHas);
        if (safety)
            writeProgramFile(replacement::safetyCopyPath(live()), QStringLiteral("old"));
        if (candidate && damaged) {
            QFile file(replacement::candidatePath(live()));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray("SQLite format 3") + QByteArray(4096, '\x07'));
        } else if (candidate) {
            writeProgramFile(replacement::candidatePath(live()), QStringLiteral("new"));
        }
        if (emptyLive) {
            QFile file(live());
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        const auto notice = replacement::recoverInterruptedRestore(live());
        QCOMPARE(markOf(live()), expected);
        QCOMPARE(notice.has_value(), !noticeHas.isEmpty());
        if (notice)
            QVERIFY2(notice->contains(noticeHas), qPrintable(*notice));
        if (notice)
            QVERIFY(!m_log.isEmpty());
        // The safety copy stays until a later restore replaces it, unless it became the live file.
        QCOMPARE(QFile::exists(replacement::safetyCopyPath(live())), safety && expected != u"old");
    }

    // The program's own start finds the safety copy before it would create a new, empty file,
    // and gives its notice once.
    void theStartOpensTheSafetyCopyOfAnInterruptedRestore()
    {
        const QString path = DatabaseHelper::instance().getDatabasePath();
        QFile::remove(path);
        writeProgramFile(replacement::safetyCopyPath(path), QStringLiteral("old"));
        DatabaseHelper::instance().reset();

        auto db = DatabaseHelper::instance().database();
        QCOMPARE(db->scalar(QStringLiteral("SELECT count(*) FROM school_year WHERE label = 'old'")).toInt(),
                 1);
        const auto notice = replacement::takeStartNotice();
        QVERIFY(notice && notice->contains(QStringLiteral("restauration")));
        QCOMPARE(replacement::takeStartNotice(), std::nullopt);
    }
};

ZOZ_TEST_CLASS(TestDatabaseReplacement)
#include "tst_DatabaseReplacement.moc"

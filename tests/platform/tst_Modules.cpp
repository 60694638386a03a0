#include "platform/Log.h"
#include "platform/Modules.h"
#include "platform/audio/QtAudioPlayer.h"
#include "testkit/TestMain.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace zoz;

namespace {

// The lines logged for the life of the object that name the module.
struct ModuleLog
{
    QStringList lines;
    explicit ModuleLog(const QString &module)
    {
        platform::Log::setSink([this, module](const QString &line) {
            if (line.contains(module))
                lines << line;
        });
    }
    ~ModuleLog() { platform::Log::setSink({}); }
};

// Half a second of silence as 16-bit mono 44.1 kHz WAV.
QByteArray silentWav()
{
    return QByteArray(44, '\0') + QByteArray(44100, '\0');
}

} // namespace

class TestModules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The program's modules are found from a test, which is not next to them; one that is not
    // there gives null and logs once however often it is asked for.
    void lookup_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QByteArray>("symbol");
        QTest::addColumn<bool>("found");
        QTest::newRow("audio") << QStringLiteral("zoz_audio") << QByteArray("zoz_make_audio_backend") << true;
        QTest::newRow("pdf text") << QStringLiteral("zoz_pdf_text") << QByteArray("zoz_typed_text") << true;
        QTest::newRow("missing") << QStringLiteral("zoz_not_built") << QByteArray("zoz_typed_text") << false;
    }
    void lookup()
    {
        QFETCH(QString, module);
        QFETCH(QByteArray, symbol);
        QFETCH(bool, found);
        const ModuleLog log(module);
        QCOMPARE(platform::moduleSymbol(module, symbol.constData()) != nullptr, found);
        QCOMPARE(platform::moduleSymbol(module, symbol.constData()) != nullptr, found);
        QCOMPARE(log.lines.size(), found ? 0 : 1);
    }

    // Without its module nothing plays: each play call says so, the other calls do nothing.
    void audioWithoutItsModule_data()
    {
        QTest::addColumn<bool>("recording");
        QTest::newRow("recording") << true;
        QTest::newRow("pcm") << false;
    }
    void audioWithoutItsModule()
    {
        QFETCH(bool, recording);
        const QString module = QStringLiteral("zoz_no_audio_") + QString::fromLatin1(QTest::currentDataTag());
        const ModuleLog log(module);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("beep.wav"));
        {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(silentWav());
        }
        platform::QtAudioPlayer player(module);
        player.setRecordingVolume(0.5);
        for (int i = 0; i < 2; ++i) {
            if (recording)
                QVERIFY(!player.playRecording(QUrl::fromLocalFile(file)));
            else
                QVERIFY(!player.playPcm(silentWav()));
        }
        player.pauseRecording();
        player.resumeRecording();
        player.stopPcm();
        QCOMPARE(player.recordingPositionMs(), 0);
        QVERIFY(!player.isRecordingPaused());
        player.releaseRecording();
        player.releasePcm();
        QCOMPARE(log.lines.size(), 1);
    }
};

ZOZ_TEST_CLASS(TestModules)

#include "tst_Modules.moc"

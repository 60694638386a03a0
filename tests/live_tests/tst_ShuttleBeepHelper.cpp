/*
 * Replays short scripts of calls on ShuttleBeepHelper against a FakeAudioPlayer and compares the
 * player's event log with the expected one. The state that matters here is whether the helper is
 * initialised: a beep sets it when needed, a warm-up sets it too, and dispose clears it. Two
 * further tests check that beeps leave a playing recording alone and that a refused output does
 * not surface as a failure.
 */
#include "domain/live_tests/BeepWav.h"
#include "live_tests/ShuttleBeepHelper.h"
#include "testkit/FakeAudioPlayer.h"
#include "testkit/TestMain.h"

#include <QTest>

using namespace zoz::livetests;
using zoz::testkit::FakeAudioPlayer;

namespace {

// The fake player's log names a sound by its byte count, so the expected text is built from the
// real WAV and follows a change in its length.
const QString kSingle = QStringLiteral("pcm:%1").arg(buildSingleBeepWav().size());
const QString kDouble = QStringLiteral("pcm:%1").arg(buildDoubleBeepWav().size());

} // namespace

class TestShuttleBeepHelper : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lifecycle_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QStringList>("events");
        QTest::addColumn<bool>("initialised");
        // Before any initialisation a beep initialises first, then plays.
        QTest::newRow("first beep") << QStringList{"single"} << QStringList{"pcmStop", kSingle} << true;
        // init leaves no entry of its own, and a beep stops the beep output before it plays, hence
        // a pcmStop even ahead of the very first one.
        QTest::newRow("two beeps") << QStringList{"init", "single", "double"}
                                   << QStringList{"pcmStop", kSingle, "pcmStop", kDouble} << true;
        QTest::newRow("dispose") << QStringList{"init", "dispose"} << QStringList{"pcmRelease"} << false;
        QTest::newRow("beep after dispose") << QStringList{"init", "dispose", "double"}
                                            << QStringList{"pcmRelease", "pcmStop", kDouble} << true;
        QTest::newRow("warm up") << QStringList{"warmUp"} << QStringList{"pcmVolume:1"} << true;
        // An empty sound does not even initialise the helper: the log stays empty and the flag
        // false.
        QTest::newRow("nothing to play") << QStringList{"none"} << QStringList{} << false;
    }
    void lifecycle()
    {
        QFETCH(QStringList, steps);
        FakeAudioPlayer audio;
        ShuttleBeepHelper beeps(audio);
        for (const QString &step : steps) {
            if (step == u"init")
                QVERIFY(beeps.init());
            else if (step == u"single")
                beeps.playSingleBeep();
            else if (step == u"double")
                beeps.playDoubleBeep();
            else if (step == u"dispose")
                beeps.dispose();
            else if (step == u"warmUp")
                beeps.warmUp();
            else if (step == u"none")
                beeps.play(std::nullopt);
        }
        QTEST(audio.events, "events");
        QTEST(beeps.isInitialised(), "initialised");
    }

    // The beeps have their own output: the recording plays on whatever they do.
    void beepsNeverStopTheRecording()
    {
        FakeAudioPlayer audio;
        ShuttleBeepHelper beeps(audio);
        QVERIFY(audio.playRecording(QUrl::fromLocalFile(QStringLiteral("/x/luc_leger.mp3"))));
        for (int i = 0; i < 5; ++i) {
            beeps.playSingleBeep();
            beeps.playDoubleBeep();
        }
        beeps.dispose();
        QVERIFY(audio.playing);
        QCOMPARE(audio.count(QStringLiteral("stop")), 0);
        QCOMPARE(audio.count(QStringLiteral("release")), 0);
    }

    void refusedOutputIsSwallowed()
    {
        FakeAudioPlayer audio;
        audio.pcmWorks = false;
        ShuttleBeepHelper beeps(audio);
        beeps.playSingleBeep();
        beeps.playSingleBeep();
        // Both tries reach the player: a refusal does not make the helper give up on the next
        // beep.
        QCOMPARE(audio.count(kSingle), 2);
        QVERIFY(beeps.isInitialised());
    }
};

ZOZ_TEST_CLASS(TestShuttleBeepHelper)
#include "tst_ShuttleBeepHelper.moc"

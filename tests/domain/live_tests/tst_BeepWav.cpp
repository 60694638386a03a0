/*
 * Checks the bytes and samples of two generated beep sounds without playing them. The small
 * readers pull little-endian fields out of the byte array, so the header slots compare them at
 * fixed offsets and the sample slots walk the 16-bit data behind the header. Sample positions
 * count at 44100 per second, and computed amplitudes get a tolerance of one unit for rounding.
 */
#include "domain/live_tests/BeepWav.h"
#include "testkit/TestMain.h"

#include <QTest>
#include <QtEndian>

#include <cmath>
#include <numbers>

using namespace zoz::livetests;

namespace {

// Two bytes per mono sample, so j = 353 reads at kWavHeaderBytes + 706. Nothing checks the range:
// j must stay below the sample count.
qint16 sample(const QByteArray &wav, int j)
{
    return qFromLittleEndian<qint16>(wav.constData() + kWavHeaderBytes + 2 * j);
}

quint32 u32(const QByteArray &wav, int at)
{
    return qFromLittleEndian<quint32>(wav.constData() + at);
}

quint16 u16(const QByteArray &wav, int at)
{
    return qFromLittleEndian<quint16>(wav.constData() + at);
}

} // namespace

class TestBeepWav : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void header_data()
    {
        QTest::addColumn<QByteArray>("wav");
        QTest::addColumn<int>("samples");
        QTest::newRow("single") << buildSingleBeepWav() << 7938;
        QTest::newRow("double") << buildDoubleBeepWav() << 15435;
    }
    void header()
    {
        QFETCH(QByteArray, wav);
        QFETCH(int, samples);
        // The size is checked first because a failed QCOMPARE leaves the slot, which keeps the
        // fixed offsets below inside the array.
        QCOMPARE(wav.size(), 44 + 2 * samples);
        QCOMPARE(wav.left(4), QByteArray("RIFF"));
        // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36, plus the data.
        QCOMPARE(u32(wav, 4), quint32(36 + 2 * samples));
        QCOMPARE(wav.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(u32(wav, 16), 16u);
        QCOMPARE(u16(wav, 20), 1u);
        QCOMPARE(u16(wav, 22), 1u);
        QCOMPARE(u32(wav, 24), 44100u);
        QCOMPARE(u32(wav, 28), 88200u);
        QCOMPARE(u16(wav, 32), 2u);
        QCOMPARE(u16(wav, 34), 16u);
        QCOMPARE(wav.mid(36, 4), QByteArray("data"));
        QCOMPARE(u32(wav, 40), quint32(2 * samples));
    }

    void sizes()
    {
        QCOMPARE(buildSingleBeepWav().size(), 15920);
        QCOMPARE(buildDoubleBeepWav().size(), 30914);
        QCOMPARE(u32(buildSingleBeepWav(), 4), 15912u);
        QCOMPARE(u32(buildSingleBeepWav(), 40), 15876u);
    }

    void singleBeepSamples()
    {
        const QByteArray wav = buildSingleBeepWav();
        const QList<int> firstFive{0, 15, 58, 124, 204};
        for (int j = 0; j < 5; ++j)
            QVERIFY2(qAbs(sample(wav, j) - firstFive[j]) <= 1, qPrintable(QString::number(sample(wav, j))));
        QVERIFY(qAbs(sample(wav, 7937) - 21) <= 1);
        int largest = 0;
        for (int j = 0; j < 7938; ++j)
            largest = qMax(largest, int(sample(wav, j)));
        QVERIFY2(qAbs(largest - 21800) <= 1, qPrintable(QString::number(largest)));
        // Sample 353 is the first at full envelope: the plain mix times the amplitude.
        const double tau = 353.0 / 44100;
        const double mix = 0.6 * std::sin(2 * std::numbers::pi * 880 * tau) +
                           0.25 * std::sin(2 * std::numbers::pi * 1760 * tau) +
                           0.15 * std::sin(2 * std::numbers::pi * 2640 * tau);
        QVERIFY(qAbs(sample(wav, 353) - int(mix * 0.85 * 32767)) <= 1);
    }

    void doubleBeepSilenceAndRestart()
    {
        const QByteArray wav = buildDoubleBeepWav();
        // 2205 samples, or 50 ms, of exact silence. The second tone starts at 8379 with its sines
        // at phase 0, so that sample is zero too and 8380 is the first to differ.
        for (int j = 6174; j <= 8378; ++j)
            QCOMPARE(sample(wav, j), qint16(0));
        QCOMPARE(sample(wav, 8379), qint16(0));
        QVERIFY(sample(wav, 8380) != 0);
        // Both tones start from phase 0: the second repeats the first's opening samples.
        for (int k = 0; k < 300; ++k)
            QVERIFY(qAbs(sample(wav, 8379 + k) - sample(wav, k)) <= 1);
        // A sine may cross zero at one of the last two samples of the first tone, so either one
        // being non-zero is enough.
        QVERIFY(sample(wav, 6173) != 0 || sample(wav, 6172) != 0);
    }
};

ZOZ_TEST_CLASS(TestBeepWav)
#include "tst_BeepWav.moc"

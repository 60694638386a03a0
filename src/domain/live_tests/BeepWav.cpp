/*
 * Synthesises short tones in memory as complete WAV files. Each builder fixes a sample count,
 * allocates a zeroed buffer with its header filled in, then writes one or two tones over it.
 * Samples that no tone covers stay zero, which is how silence is made.
 */
#include "domain/live_tests/BeepWav.h"

#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace zoz::livetests {

namespace {

constexpr int kRate = 44100;
// About 8 ms at 44.1 kHz; the ramps avoid an audible click at the edges of a tone.
constexpr int kFade = 353;

// Three sine partials. The weights of each mix below add up to 1, so the sum cannot go beyond the
// amplitude.
struct Mix
{
    double weights[3];
    double frequencies[3];
    double amplitude;
};

constexpr Mix kSingle{{0.6, 0.25, 0.15}, {880, 1760, 2640}, 0.85 * 32767};
constexpr Mix kDouble{{0.55, 0.3, 0.15}, {1320, 2640, 3960}, 0.9 * 32767};
constexpr Mix kClick{{1.0, 0, 0}, {2000, 0, 0}, 0.5 * 32767};
constexpr Mix kAlert{{0.7, 0.3, 0}, {660, 1320, 0}, 0.6 * 32767};

QByteArray header(int samples)
{
    QByteArray out(kWavHeaderBytes + 2 * samples, '\0');
    char *p = out.data();
    auto put32 = [p](int at, quint32 v) { qToLittleEndian<quint32>(v, p + at); };
    auto put16 = [p](int at, quint16 v) { qToLittleEndian<quint16>(v, p + at); };
    std::copy_n("RIFF", 4, p);
    // The RIFF size leaves out its own first 8 bytes, hence 44 - 8 = 36 plus the data: 7938
    // samples give 15912.
    put32(4, quint32(36 + 2 * samples));
    std::copy_n("WAVEfmt ", 8, p + 8);
    put32(16, 16);
    put16(20, 1);
    put16(22, 1);
    put32(24, kRate);
    put32(28, kRate * 2);
    put16(32, 2);
    put16(34, 16);
    std::copy_n("data", 4, p + 36);
    put32(40, quint32(2 * samples));
    return out;
}

// Writes the tone of samples [from, from + length) with its own phase and linear fades.
void writeTone(QByteArray &wav, int from, int length, const Mix &mix, int fade = kFade)
{
    char *data = wav.data() + kWavHeaderBytes;
    for (int k = 0; k < length; ++k) {
        const double tau = double(k) / kRate;
        double value = 0;
        for (int h = 0; h < 3; ++h)
            value += mix.weights[h] * std::sin(2 * std::numbers::pi * mix.frequencies[h] * tau);
        if (k < fade)
            value *= double(k) / fade;
        else if (k > length - fade)
            value *= double(length - k) / fade;
        // Clamped before the cast, since converting an out-of-range double to a 16-bit integer is
        // undefined.
        const double scaled = std::clamp(value * mix.amplitude, -32768.0, 32767.0);
        qToLittleEndian<qint16>(qint16(std::trunc(scaled)), data + 2 * (from + k));
    }
}

} // namespace

QByteArray buildSingleBeepWav()
{
    constexpr int samples = 7938; // 0.18 s
    QByteArray wav = header(samples);
    writeTone(wav, 0, samples, kSingle);
    return wav;
}

QByteArray buildDoubleBeepWav()
{
    constexpr int samples = 15435;    // 0.35 s
    constexpr int firstLength = 6174; // 0.14 s
    constexpr int secondStart = 8379; // 0.19 s; silence between
    QByteArray wav = header(samples);
    writeTone(wav, 0, firstLength, kDouble);
    // The gap from sample 6174 to 8379 is 2205 samples, or 0.05 s.
    writeTone(wav, secondStart, samples - secondStart, kDouble);
    return wav;
}

QByteArray buildClickWav()
{
    constexpr int samples = 662; // 15 ms
    QByteArray wav = header(samples);
    // A shorter fade of 88 samples, about 2 ms: two default ramps would need 706 samples and
    // overlap within 662.
    writeTone(wav, 0, samples, kClick, 88);
    return wav;
}

QByteArray buildAlertWav()
{
    constexpr int samples = 5292; // 0.12 s
    QByteArray wav = header(samples);
    writeTone(wav, 0, samples, kAlert);
    return wav;
}

} // namespace zoz::livetests

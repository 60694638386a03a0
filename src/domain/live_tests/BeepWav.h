#pragma once

#include <QByteArray>

namespace zoz::livetests {

// The beeps of the shuttle run, synthesised as 16-bit mono PCM WAV files at 44.1 kHz: a 44-byte
// header, then the samples. The single beep marks a shuttle (0.18 s), the double beep a stage
// (two tones in 0.35 s).
inline constexpr int kWavHeaderBytes = 44;
QByteArray buildSingleBeepWav();
QByteArray buildDoubleBeepWav();
// The confirming click (15 ms) and the alert (0.12 s) of a gesture, in the same format.
QByteArray buildClickWav();
QByteArray buildAlertWav();

} // namespace zoz::livetests

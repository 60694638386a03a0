#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>

namespace zoz::platform {

// The program's sound: a recording played from a file URL, and in-memory PCM on a second output
// (16-bit mono 44.1 kHz WAV bytes: the header is skipped, the samples played), so that a short
// sound never stops the recording. Everything runs on the UI thread; a call never throws.
class AudioPlayer : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~AudioPlayer() override = default;

    // The recording. playRecording starts the file from its start; false when it cannot be played
    // (no such file, no way to decode it). A later failure is reported by recordingFailed().
    virtual bool playRecording(const QUrl &file) = 0;
    virtual void pauseRecording() = 0;
    virtual void resumeRecording() = 0;
    virtual void stopRecording() = 0;
    virtual void setRecordingVolume(double volume) = 0; // 0..1
    virtual qint64 recordingPositionMs() const = 0;
    virtual bool isRecordingPaused() const = 0;
    // Lets the recording's resources go; the next playRecording takes them again.
    virtual void releaseRecording() = 0;

    // The second output: stops the sound it plays, then plays wav. False when it cannot.
    virtual bool playPcm(const QByteArray &wav) = 0;
    virtual void stopPcm() = 0;
    virtual void setPcmVolume(double volume) = 0;
    virtual void releasePcm() = 0;

    // The program's own, over Qt Multimedia; it lives as long as the process.
    static AudioPlayer &instance();

Q_SIGNALS:
    void recordingPosition(qint64 ms);
    void recordingFinished();
    void recordingFailed(const QString &detail);
};

} // namespace zoz::platform

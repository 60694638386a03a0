#pragma once

#include "platform/audio/AudioPlayer.h"

#include <QBuffer>
#include <QPointer>

class QAudioOutput;
class QAudioSink;
class QMediaPlayer;

namespace zoz::platform {

// AudioPlayer over Qt Multimedia: a QMediaPlayer for the recording, a QAudioSink for the PCM.
// Both are made on first use, so a program that plays nothing opens no audio device.
class QtAudioPlayer final : public AudioPlayer
{
    Q_OBJECT
public:
    explicit QtAudioPlayer(QObject *parent = nullptr);
    ~QtAudioPlayer() override;

    bool playRecording(const QUrl &file) override;
    void pauseRecording() override;
    void resumeRecording() override;
    void stopRecording() override;
    void setRecordingVolume(double volume) override;
    qint64 recordingPositionMs() const override;
    bool isRecordingPaused() const override;
    void releaseRecording() override;

    bool playPcm(const QByteArray &wav) override;
    void stopPcm() override;
    void setPcmVolume(double volume) override;
    void releasePcm() override;

private:
    void ensureRecordingPlayer();

    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    double m_recordingVolume = 1.0;
    QAudioSink *m_sink = nullptr;
    QBuffer m_pcm;
    double m_pcmVolume = 1.0;
};

} // namespace zoz::platform

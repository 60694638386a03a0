#pragma once

#include "platform/audio/AudioPlayer.h"

#include <memory>

namespace zoz::platform {

class AudioBackend;

// AudioPlayer over the audio module (Qt Multimedia), which is loaded at the first sound: a
// program that plays nothing neither loads the media libraries nor opens an audio device. When
// the module cannot be loaded nothing plays: the play calls return false.
class QtAudioPlayer final : public AudioPlayer
{
    Q_OBJECT
public:
    // module: the module's name (a test names one that does not exist).
    explicit QtAudioPlayer(const QString &module = {}, QObject *parent = nullptr);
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
    AudioBackend *backend();

    QString m_module;
    std::unique_ptr<AudioBackend> m_backend;
    bool m_triedModule = false;
    double m_recordingVolume = 1.0;
    double m_pcmVolume = 1.0;
};

} // namespace zoz::platform

#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <functional>

namespace zoz::platform {

// What the audio module reports, on the UI thread.
struct AudioEvents
{
    std::function<void(qint64 ms)> position;
    std::function<void()> finished;
    std::function<void(const QString &detail)> failed;
};

// The sound over the media library, in a module of its own (see AudioPlayer for each call).
// Plain C++ on both sides: the module and the program share no class of ours but this one.
class AudioBackend
{
public:
    virtual ~AudioBackend() = default;

    virtual bool playRecording(const QUrl &file) = 0;
    virtual void pauseRecording() = 0;
    virtual void resumeRecording() = 0;
    virtual void stopRecording() = 0;
    virtual void setRecordingVolume(double volume) = 0;
    virtual qint64 recordingPositionMs() const = 0;
    virtual bool isRecordingPaused() const = 0;
    virtual void releaseRecording() = 0;

    virtual bool playPcm(const QByteArray &wav) = 0;
    virtual void stopPcm() = 0;
    virtual void setPcmVolume(double volume) = 0;
    virtual void releasePcm() = 0;
};

// The module and its entry: a new backend reporting through events, owned by the caller.
inline constexpr char kAudioModule[] = "zoz_audio";
inline constexpr char kMakeAudioBackend[] = "zoz_make_audio_backend";
using MakeAudioBackend = AudioBackend *(*)(const AudioEvents *events);

} // namespace zoz::platform

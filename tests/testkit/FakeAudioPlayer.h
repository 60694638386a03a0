#pragma once

#include "platform/audio/AudioPlayer.h"

#include <QStringList>

namespace zoz::testkit {

// An audio player without a sound device: it records every call in order and moves the
// recording's position only when the test says so.
class FakeAudioPlayer final : public platform::AudioPlayer
{
public:
    // "play:<file>", "pause", "resume", "stop", "release", "volume:<v>", "pcm:<bytes>", "pcmStop",
    // "pcmVolume:<v>", "pcmRelease".
    QStringList events;
    // The recordings that play; any other file is refused.
    QStringList playable{QStringLiteral("luc_leger.mp3"), QStringLiteral("test-luc-leger-navette-vma.mp3")};
    bool pcmWorks = true;
    qint64 position = 0;
    bool playing = false;
    bool paused = false;
    double volume = 1.0;

    bool playRecording(const QUrl &file) override
    {
        events << QStringLiteral("play:") + file.fileName();
        if (!playable.contains(file.fileName()))
            return false;
        playing = true;
        paused = false;
        position = 0;
        return true;
    }
    void pauseRecording() override
    {
        events << QStringLiteral("pause");
        paused = playing;
    }
    void resumeRecording() override
    {
        events << QStringLiteral("resume");
        paused = false;
    }
    void stopRecording() override
    {
        events << QStringLiteral("stop");
        playing = false;
        paused = false;
    }
    void setRecordingVolume(double v) override
    {
        events << QStringLiteral("volume:") + QString::number(v);
        volume = v;
    }
    qint64 recordingPositionMs() const override { return position; }
    bool isRecordingPaused() const override { return paused; }
    void releaseRecording() override
    {
        events << QStringLiteral("release");
        playing = false;
        paused = false;
    }

    bool playPcm(const QByteArray &wav) override
    {
        events << QStringLiteral("pcm:") + QString::number(wav.size());
        return pcmWorks;
    }
    void stopPcm() override { events << QStringLiteral("pcmStop"); }
    void setPcmVolume(double v) override { events << QStringLiteral("pcmVolume:") + QString::number(v); }
    void releasePcm() override { events << QStringLiteral("pcmRelease"); }

    // The recording reaches ms and says so.
    void reach(qint64 ms)
    {
        position = ms;
        Q_EMIT recordingPosition(ms);
    }
    void finish() { Q_EMIT recordingFinished(); }
    void fail(const QString &detail) { Q_EMIT recordingFailed(detail); }

    int count(const QString &event) const { return int(events.count(event)); }
    void clear() { events.clear(); }
};

// A monotonic clock that moves only when the test moves it.
struct ManualClock
{
    qint64 now = 0;
    std::function<qint64()> source()
    {
        return [this] { return now; };
    }
};

} // namespace zoz::testkit

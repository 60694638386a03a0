// The audio module: the program's sound over Qt Multimedia, loaded at the first sound.
#include "platform/audio/AudioBackend.h"

#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QBuffer>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>

namespace zoz::platform {

namespace {

// Bytes cut from the front of the PCM input. They are not parsed, so the rate and sample format
// they announce have no effect.
constexpr int kWavHeader = 44;

// A QMediaPlayer for the recording, a QAudioSink for the PCM, each made on first use.
class MultimediaBackend final : public AudioBackend
{
public:
    explicit MultimediaBackend(const AudioEvents &events)
        : m_events(events)
    {}
    ~MultimediaBackend() override
    {
        // The sink reads from m_pcm, so it is deleted here in the body, before the members are
        // destroyed.
        releasePcm();
        releaseRecording();
    }

    bool playRecording(const QUrl &file) override
    {
        if (!file.isLocalFile() || !QFileInfo(file.toLocalFile()).isFile())
            return false;
        ensureRecordingPlayer();
        // stop() also rewinds, so playing the same file a second time starts at 0 rather than
        // where it had got to.
        m_player->stop();
        m_player->setSource(file);
        // Catches only an error already known when setSource() returns; one found later, while
        // loading or decoding, arrives through errorOccurred and the failed callback.
        if (m_player->error() != QMediaPlayer::NoError)
            return false;
        m_player->play();
        return true;
    }

    void pauseRecording() override
    {
        if (m_player)
            m_player->pause();
    }

    void resumeRecording() override
    {
        if (m_player)
            m_player->play();
    }

    void stopRecording() override
    {
        if (m_player)
            m_player->stop();
    }

    void setRecordingVolume(double volume) override
    {
        // Kept even without an output, because ensureRecordingPlayer() applies it to each output
        // it makes, including after a release.
        m_recordingVolume = volume;
        if (m_output)
            m_output->setVolume(float(volume));
    }

    qint64 recordingPositionMs() const override { return m_player ? m_player->position() : 0; }

    bool isRecordingPaused() const override
    {
        return m_player && m_player->playbackState() == QMediaPlayer::PausedState;
    }

    void releaseRecording() override
    {
        if (!m_player)
            return;
        m_player->stop();
        // The player goes before the output it plays into. Both pointers are then nulled, which
        // makes a second release harmless and lets the next playRecording() build a new pair.
        delete m_player;
        delete m_output;
        m_player = nullptr;
        m_output = nullptr;
    }

    bool playPcm(const QByteArray &wav) override
    {
        // Needs at least one byte past the header: 44 bytes are refused, while 46 bytes give one
        // 16-bit sample.
        if (wav.size() <= kWavHeader)
            return false;
        // The sink is made once and keeps its device and format until releasePcm(). When no device
        // fits, nothing is stored, so the next call looks up the default output again.
        if (!m_sink) {
            const QAudioDevice device = QMediaDevices::defaultAudioOutput();
            if (device.isNull())
                return false;
            QAudioFormat format;
            format.setSampleRate(44100);
            format.setChannelCount(1);
            format.setSampleFormat(QAudioFormat::Int16);
            // Samples are not converted: a device that cannot take 16-bit mono at 44.1 kHz means
            // no sound and false.
            if (!device.isFormatSupported(format))
                return false;
            m_sink = new QAudioSink(device, format);
            m_sink->setVolume(m_pcmVolume);
        }
        // The order matters: the sink stops reading before its buffer changes, and QBuffer refuses
        // setData() while it is open. Reopening puts the read position back at 0, and mid() gives
        // the buffer its own bytes, so the caller's wav need not outlive the call.
        m_sink->stop();
        m_pcm.close();
        m_pcm.setData(wav.mid(kWavHeader));
        m_pcm.open(QIODevice::ReadOnly);
        m_sink->start(&m_pcm);
        return m_sink->error() == QAudio::NoError;
    }

    void stopPcm() override
    {
        if (m_sink)
            m_sink->stop();
    }

    void setPcmVolume(double volume) override
    {
        m_pcmVolume = volume;
        if (m_sink)
            m_sink->setVolume(volume);
    }

    void releasePcm() override
    {
        if (!m_sink)
            return;
        m_sink->stop();
        delete m_sink;
        m_sink = nullptr;
        m_pcm.close();
    }

private:
    void ensureRecordingPlayer()
    {
        if (m_player)
            return;
        m_player = new QMediaPlayer;
        m_output = new QAudioOutput;
        m_output->setVolume(float(m_recordingVolume));
        m_player->setAudioOutput(m_output);
        // The player is also the context object of these connections, so they end when
        // releaseRecording() deletes it, and a new player gets its own.
        QObject::connect(m_player, &QMediaPlayer::positionChanged, m_player, [this](qint64 ms) {
            if (m_events.position)
                m_events.position(ms);
        });
        QObject::connect(m_player, &QMediaPlayer::mediaStatusChanged, m_player,
                         [this](QMediaPlayer::MediaStatus status) {
                             // Only reaching the end of the file counts as finished;
                             // stopRecording() does not raise this status.
                             if (status == QMediaPlayer::EndOfMedia && m_events.finished)
                                 m_events.finished();
                         });
        QObject::connect(m_player, &QMediaPlayer::errorOccurred, m_player,
                         [this](QMediaPlayer::Error, const QString &detail) {
                             if (m_events.failed)
                                 m_events.failed(detail);
                         });
    }

    AudioEvents m_events;
    QMediaPlayer *m_player = nullptr;
    QAudioOutput *m_output = nullptr;
    double m_recordingVolume = 1.0;
    QAudioSink *m_sink = nullptr;
    QBuffer m_pcm;
    double m_pcmVolume = 1.0;
};

} // namespace

} // namespace zoz::platform

// C linkage keeps the exported name unmangled, so it matches the text in kMakeAudioBackend that
// the loader looks up. The two must change together, along with the MakeAudioBackend signature.
extern "C" Q_DECL_EXPORT zoz::platform::AudioBackend *
zoz_make_audio_backend(const zoz::platform::AudioEvents *events)
{
    // Null events become empty callbacks, which is why each one is tested before it is called.
    return new zoz::platform::MultimediaBackend(events ? *events : zoz::platform::AudioEvents{});
}

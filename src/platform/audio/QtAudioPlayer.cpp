#include "platform/audio/QtAudioPlayer.h"

#include <QAudioFormat>
#include <QAudioOutput>
#include <QAudioSink>
#include <QFileInfo>
#include <QMediaDevices>
#include <QMediaPlayer>

namespace zoz::platform {

namespace {

constexpr int kWavHeader = 44;

} // namespace

AudioPlayer &AudioPlayer::instance()
{
    // Never destroyed: the media backend may not outlive the application object.
    static AudioPlayer *player = new QtAudioPlayer;
    return *player;
}

QtAudioPlayer::QtAudioPlayer(QObject *parent)
    : AudioPlayer(parent)
{}

QtAudioPlayer::~QtAudioPlayer()
{
    releasePcm();
    releaseRecording();
}

void QtAudioPlayer::ensureRecordingPlayer()
{
    if (m_player)
        return;
    m_player = new QMediaPlayer(this);
    m_output = new QAudioOutput(this);
    m_output->setVolume(float(m_recordingVolume));
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::positionChanged, this, &AudioPlayer::recordingPosition);
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            Q_EMIT recordingFinished();
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this,
            [this](QMediaPlayer::Error, const QString &detail) { Q_EMIT recordingFailed(detail); });
}

bool QtAudioPlayer::playRecording(const QUrl &file)
{
    if (!file.isLocalFile() || !QFileInfo(file.toLocalFile()).isFile())
        return false;
    ensureRecordingPlayer();
    m_player->stop();
    m_player->setSource(file);
    if (m_player->error() != QMediaPlayer::NoError)
        return false;
    m_player->play();
    return true;
}

void QtAudioPlayer::pauseRecording()
{
    if (m_player)
        m_player->pause();
}

void QtAudioPlayer::resumeRecording()
{
    if (m_player)
        m_player->play();
}

void QtAudioPlayer::stopRecording()
{
    if (m_player)
        m_player->stop();
}

void QtAudioPlayer::setRecordingVolume(double volume)
{
    m_recordingVolume = volume;
    if (m_output)
        m_output->setVolume(float(volume));
}

qint64 QtAudioPlayer::recordingPositionMs() const
{
    return m_player ? m_player->position() : 0;
}

bool QtAudioPlayer::isRecordingPaused() const
{
    return m_player && m_player->playbackState() == QMediaPlayer::PausedState;
}

void QtAudioPlayer::releaseRecording()
{
    if (!m_player)
        return;
    m_player->stop();
    delete m_player;
    delete m_output;
    m_player = nullptr;
    m_output = nullptr;
}

bool QtAudioPlayer::playPcm(const QByteArray &wav)
{
    if (wav.size() <= kWavHeader)
        return false;
    if (!m_sink) {
        const QAudioDevice device = QMediaDevices::defaultAudioOutput();
        if (device.isNull())
            return false;
        QAudioFormat format;
        format.setSampleRate(44100);
        format.setChannelCount(1);
        format.setSampleFormat(QAudioFormat::Int16);
        if (!device.isFormatSupported(format))
            return false;
        m_sink = new QAudioSink(device, format, this);
        m_sink->setVolume(m_pcmVolume);
    }
    m_sink->stop();
    m_pcm.close();
    m_pcm.setData(wav.mid(kWavHeader));
    m_pcm.open(QIODevice::ReadOnly);
    m_sink->start(&m_pcm);
    return m_sink->error() == QAudio::NoError;
}

void QtAudioPlayer::stopPcm()
{
    if (m_sink)
        m_sink->stop();
}

void QtAudioPlayer::setPcmVolume(double volume)
{
    m_pcmVolume = volume;
    if (m_sink)
        m_sink->setVolume(volume);
}

void QtAudioPlayer::releasePcm()
{
    if (!m_sink)
        return;
    m_sink->stop();
    delete m_sink;
    m_sink = nullptr;
    m_pcm.close();
}

} // namespace zoz::platform

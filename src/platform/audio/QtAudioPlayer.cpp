/*
 * Forwards each sound call to a backend that lives in a separately loaded module, and turns the
 * backend's callbacks into this object's signals. Only the two play calls go through backend(),
 * which loads the module; the other calls act on a backend that already exists and otherwise do
 * nothing or answer 0 or false. Volumes are the exception: they are kept here as well, so that one
 * set before the first sound still counts.
 */
#include "platform/audio/QtAudioPlayer.h"

#include "platform/Modules.h"
#include "platform/audio/AudioBackend.h"

#include <QFileInfo>

namespace zoz::platform {

AudioPlayer &AudioPlayer::instance()
{
    // Never destroyed: the media backend may not outlive the application object.
    static AudioPlayer *player = new QtAudioPlayer;
    return *player;
}

QtAudioPlayer::QtAudioPlayer(const QString &module, QObject *parent)
    : AudioPlayer(parent)
    , m_module(module.isEmpty() ? QString::fromLatin1(kAudioModule) : module)
{}

QtAudioPlayer::~QtAudioPlayer() = default;

AudioBackend *QtAudioPlayer::backend()
{
    // One attempt per object: after a failed load, later calls return null from here without
    // trying again.
    if (m_backend || m_triedModule)
        return m_backend.get();
    m_triedModule = true;
    const auto make = reinterpret_cast<MakeAudioBackend>(moduleSymbol(m_module, kMakeAudioBackend));
    if (!make)
        return nullptr;
    AudioEvents events;
    // The callbacks capture this, which holds because m_backend is owned by this object. The
    // events struct itself is a local: the module's entry has to copy it before returning, as
    // MultimediaBackend does into m_events.
    events.position = [this](qint64 ms) { Q_EMIT recordingPosition(ms); };
    events.finished = [this] { Q_EMIT recordingFinished(); };
    events.failed = [this](const QString &detail) { Q_EMIT recordingFailed(detail); };
    m_backend.reset(make(&events));
    if (m_backend) {
        // A volume of 0.5 set before the first sound was only stored; it reaches the new backend
        // here.
        m_backend->setRecordingVolume(m_recordingVolume);
        m_backend->setPcmVolume(m_pcmVolume);
    }
    return m_backend.get();
}

bool QtAudioPlayer::playRecording(const QUrl &file)
{
    // Checked before backend(), so a missing file or a remote URL does not load the module.
    if (!file.isLocalFile() || !QFileInfo(file.toLocalFile()).isFile())
        return false;
    AudioBackend *audio = backend();
    return audio && audio->playRecording(file);
}

void QtAudioPlayer::pauseRecording()
{
    if (m_backend)
        m_backend->pauseRecording();
}

void QtAudioPlayer::resumeRecording()
{
    if (m_backend)
        m_backend->resumeRecording();
}

void QtAudioPlayer::stopRecording()
{
    if (m_backend)
        m_backend->stopRecording();
}

void QtAudioPlayer::setRecordingVolume(double volume)
{
    m_recordingVolume = volume;
    if (m_backend)
        m_backend->setRecordingVolume(volume);
}

qint64 QtAudioPlayer::recordingPositionMs() const
{
    return m_backend ? m_backend->recordingPositionMs() : 0;
}

bool QtAudioPlayer::isRecordingPaused() const
{
    return m_backend && m_backend->isRecordingPaused();
}

void QtAudioPlayer::releaseRecording()
{
    if (m_backend)
        m_backend->releaseRecording();
}

bool QtAudioPlayer::playPcm(const QByteArray &wav)
{
    AudioBackend *audio = backend();
    return audio && audio->playPcm(wav);
}

void QtAudioPlayer::stopPcm()
{
    if (m_backend)
        m_backend->stopPcm();
}

void QtAudioPlayer::setPcmVolume(double volume)
{
    m_pcmVolume = volume;
    if (m_backend)
        m_backend->setPcmVolume(volume);
}

void QtAudioPlayer::releasePcm()
{
    if (m_backend)
        m_backend->releasePcm();
}

} // namespace zoz::platform

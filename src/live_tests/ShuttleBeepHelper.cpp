/*
 * Builds four short sounds in memory and plays them on the audio player's PCM output. The named
 * play methods go through playInitialised(), which builds the sounds first if needed, then through
 * play(), which replaces what that output is playing. After dispose() the object can still be
 * used, since the next sound builds them again.
 */
#include "live_tests/ShuttleBeepHelper.h"

#include "domain/live_tests/BeepWav.h"
#include "platform/Log.h"
#include "platform/audio/AudioPlayer.h"

#include <exception>

namespace zoz::livetests {

ShuttleBeepHelper::ShuttleBeepHelper(platform::AudioPlayer &audio)
    : m_audio(audio)
{}

ShuttleBeepHelper &ShuttleBeepHelper::instance()
{
    static ShuttleBeepHelper helper(platform::AudioPlayer::instance());
    return helper;
}

bool ShuttleBeepHelper::init()
{
    if (m_initialised)
        return true;
    try {
        m_single = buildSingleBeepWav();
        m_double = buildDoubleBeepWav();
        m_click = buildClickWav();
        m_alert = buildAlertWav();
        // Set last, so that a throw from one of the builders leaves it false and the next call
        // starts over.
        m_initialised = true;
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("ShuttleBeepHelper init error: ") + QString::fromUtf8(e.what()));
        m_single.reset();
        m_double.reset();
    }
    return m_initialised;
}

void ShuttleBeepHelper::play(const std::optional<QByteArray> &sound)
{
    if (!sound)
        return;
    try {
        m_audio.stopPcm();
        if (!m_audio.playPcm(*sound))
            platform::Log::line(
                QStringLiteral("ShuttleBeepHelper play error: la sortie audio refuse le son"));
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("ShuttleBeepHelper play exception: ") +
                            QString::fromUtf8(e.what()));
    }
}

void ShuttleBeepHelper::playInitialised(std::optional<QByteArray> ShuttleBeepHelper::*sound)
{
    // The sound is named by a member pointer because init() may only fill it now; passing its
    // value would hand play() the empty one from before.
    if ((m_initialised && this->*sound) || init())
        play(this->*sound);
}

void ShuttleBeepHelper::playSingleBeep()
{
    playInitialised(&ShuttleBeepHelper::m_single);
}

void ShuttleBeepHelper::playDoubleBeep()
{
    playInitialised(&ShuttleBeepHelper::m_double);
}

void ShuttleBeepHelper::playClick()
{
    playInitialised(&ShuttleBeepHelper::m_click);
}

void ShuttleBeepHelper::playAlert()
{
    playInitialised(&ShuttleBeepHelper::m_alert);
}

void ShuttleBeepHelper::warmUp()
{
    if (!m_initialised)
        init();
    // Done even if the sounds could not be built.
    m_audio.setPcmVolume(1.0);
}

void ShuttleBeepHelper::dispose()
{
    m_audio.releasePcm();
    m_single.reset();
    m_double.reset();
    m_click.reset();
    m_alert.reset();
    m_initialised = false;
}

} // namespace zoz::livetests

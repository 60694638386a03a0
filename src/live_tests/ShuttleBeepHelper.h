#pragma once

#include <QByteArray>

#include <optional>

namespace zoz::platform {
class AudioPlayer;
}

namespace zoz::livetests {

// The shuttle run's synthesised beeps, on the second output of the audio seam: a new sound stops
// the one playing there, never the recording. Every failure is logged and swallowed.
class ShuttleBeepHelper
{
public:
    explicit ShuttleBeepHelper(platform::AudioPlayer &audio);

    // The program's own, over the program's audio player.
    static ShuttleBeepHelper &instance();

    // Builds the sounds once; false (logged) when that failed, so the next call tries again.
    bool init();
    bool isInitialised() const { return m_initialised; }
    // Stops the output's sound and plays this one; nothing for none.
    void play(const std::optional<QByteArray> &sound);
    void playSingleBeep();
    void playDoubleBeep();
    void playClick();
    void playAlert();
    // Initialises when needed, then sets the output's volume to full.
    void warmUp();
    // Lets the output go and forgets the sounds; the next use initialises again.
    void dispose();

private:
    void playInitialised(std::optional<QByteArray> ShuttleBeepHelper::*sound);

    platform::AudioPlayer &m_audio;
    std::optional<QByteArray> m_single;
    std::optional<QByteArray> m_double;
    std::optional<QByteArray> m_click;
    std::optional<QByteArray> m_alert;
    bool m_initialised = false;
};

} // namespace zoz::livetests

/*
 * Plays the desktop's click and alert sounds through the shared beep helper.
 */
#include "live_tests/Feedback.h"

#include "live_tests/ShuttleBeepHelper.h"

namespace zoz::livetests {

void DesktopFeedback::click()
{
    m_beeps.playClick();
}

void DesktopFeedback::alert()
{
    m_beeps.playAlert();
}

} // namespace zoz::livetests

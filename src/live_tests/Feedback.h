#pragma once

namespace zoz::livetests {

class ShuttleBeepHelper;

enum class Haptic { light, medium, heavy, selection };

// The ticks and short sounds that confirm a gesture on the sports ground. A desktop has no
// vibration: impulses do nothing there; the click and alert sounds are short sounds of the beeps'
// output, heard even when the recording is muted.
class Feedback
{
public:
    virtual ~Feedback() = default;
    virtual void haptic(Haptic kind) = 0;
    virtual void click() = 0;
    virtual void alert() = 0;
};

class DesktopFeedback final : public Feedback
{
public:
    explicit DesktopFeedback(ShuttleBeepHelper &beeps)
        : m_beeps(beeps)
    {}
    void haptic(Haptic) override {}
    void click() override;
    void alert() override;

private:
    ShuttleBeepHelper &m_beeps;
};

} // namespace zoz::livetests

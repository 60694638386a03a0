#pragma once

#include <QObject>

namespace zoz::app {

struct SettingsState
{
    bool sunlightMode = true;         // high-contrast outlines for use outdoors
    bool notificationsEnabled = true; // kept; nothing acts on it yet

    bool operator==(const SettingsState &) const = default;
};

// The app-wide display settings. Construction starts with the defaults and schedules load(), so
// the first frame is drawn before the stored values arrive.
class SettingsNotifier : public QObject
{
    Q_OBJECT
public:
    static constexpr const char *kSunlightModeKey = "pref_plein_soleil_mode";
    static constexpr const char *kNotificationsKey = "pref_notifications_enabled";

    static SettingsNotifier &instance();
    explicit SettingsNotifier(QObject *parent = nullptr);

    const SettingsState &state() const { return m_state; }
    // Reads both keys; a missing key keeps the current value. Notifies every time it succeeds;
    // a value that is not a boolean logs the failure and leaves state and listeners untouched.
    void load();

Q_SIGNALS:
    void changed();

private:
    SettingsState m_state;
};

} // namespace zoz::app

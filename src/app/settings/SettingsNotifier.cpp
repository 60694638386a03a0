/*
 * Loads the display settings from the stored preferences and tells listeners. Values are read into
 * a copy first, so a bad one changes nothing.
 */
#include "app/settings/SettingsNotifier.h"

#include "platform/Log.h"
#include "platform/Preferences.h"

#include <QTimer>

#include <optional>
#include <stdexcept>

namespace zoz::app {

using platform::Preferences;

namespace {

// nullopt when the key is absent; throws when it holds something other than a boolean.
std::optional<bool> readBool(const char *key)
{
    const QString name = QString::fromLatin1(key);
    if (!Preferences::contains(name))
        return std::nullopt;
    // Case and outer spaces do not matter: " TRUE " reads as true. Other text, such as "1" or an
    // empty value, throws.
    const QString text = Preferences::getString(name).trimmed().toLower();
    if (text == u"true")
        return true;
    if (text == u"false")
        return false;
    throw std::runtime_error(std::string(key) + " is not a boolean");
}

} // namespace

SettingsNotifier &SettingsNotifier::instance()
{
    static SettingsNotifier notifier;
    return notifier;
}

SettingsNotifier::SettingsNotifier(QObject *parent)
    : QObject(parent)
{
    // The load waits for the event loop of the thread that built the object, and is dropped if the
    // object is destroyed first.
    QTimer::singleShot(0, this, &SettingsNotifier::load);
}

void SettingsNotifier::load()
{
    // If the first key reads well and the second throws, the half-filled copy is thrown away and
    // m_state keeps both old values.
    SettingsState next = m_state;
    try {
        next.sunlightMode = readBool(kSunlightModeKey).value_or(m_state.sunlightMode);
        next.notificationsEnabled = readBool(kNotificationsKey).value_or(m_state.notificationsEnabled);
    } catch (const std::exception &e) {
        platform::Log::line(QStringLiteral("SettingsNotifier: Erreur chargement Preferences (") +
                            QString::fromUtf8(e.what()) + u')');
        return;
    }
    m_state = next;
    Q_EMIT changed();
}

} // namespace zoz::app

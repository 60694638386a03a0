#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace zoz::platform {

// The key-value preferences store: an INI file "preferences.ini" in the program's own folder.
// Keys are used exactly as given. Secrets never go here (SecureStore holds them).
class Preferences
{
public:
    static bool getBool(const QString &key, bool fallback = false);
    static QString getString(const QString &key, const QString &fallback = {});
    static qint64 getInt(const QString &key, qint64 fallback = 0);
    static double getDouble(const QString &key, double fallback = 0.0);
    static QStringList getStringList(const QString &key);
    static bool contains(const QString &key);
    static QStringList keys();

    static void setBool(const QString &key, bool value);
    static void setString(const QString &key, const QString &value);
    static void setInt(const QString &key, qint64 value);
    static void setDouble(const QString &key, double value);
    static void setStringList(const QString &key, const QStringList &value);
    static void remove(const QString &key);
    static void clear();

    // Path of the file (follows KnownFolders, so tests get their temporary folder).
    static QString filePath();
    static void sync();
};

} // namespace zoz::platform

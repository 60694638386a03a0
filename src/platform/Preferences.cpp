/*
 * Keeps flat key-value settings in an INI file through one QSettings object, opened at first use.
 * Each getter and setter holds the mutex for its whole length and reaches the store through
 * settings(), which relies on that lock. Single values are written as text and parsed when read,
 * so a missing or unparsable number or boolean gives the caller's fallback. Each change is
 * followed by sync(), so it goes to the file at once. filePath() takes no lock, which lets
 * settings() call it with the mutex held.
 */
#include "platform/Preferences.h"

#include "platform/KnownFolders.h"

#include <QDir>
#include <QMutex>
#include <QSettings>

#include <memory>

namespace zoz::platform {

namespace {

QMutex g_mutex;
std::unique_ptr<QSettings> g_settings;

// The store of the current folder; reopened when a test moved the folders.
QSettings &settings()
{
    // Worked out at each access, so a new folder override takes effect with the next call. The old
    // store is synced before it is replaced. The returned reference must not outlive the caller's
    // lock, because a later call may destroy the object.
    const QString path = Preferences::filePath();
    if (!g_settings || g_settings->fileName() != path) {
        if (g_settings)
            g_settings->sync();
        QDir().mkpath(QFileInfo(path).absolutePath());
        g_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    }
    return *g_settings;
}

// QSettings reads "a/b" as a group path; our keys are flat, so the slash is escaped.
QString encode(const QString &key)
{
    // "a/b" is kept as "a%2Fb"; keys() turns it back.
    return QString(key).replace(u'/', QStringLiteral("%2F"));
}

} // namespace

QString Preferences::filePath()
{
    QString folder = KnownFolders::applicationSupport();
    if (folder.isEmpty())
        folder = QDir::homePath();
    return QDir(folder).filePath(QStringLiteral("preferences.ini"));
}

bool Preferences::getBool(const QString &key, bool fallback)
{
    QMutexLocker lock(&g_mutex);
    const QVariant v = settings().value(encode(key));
    if (!v.isValid())
        return fallback;
    // " TRUE " and "1" read as true; a text such as "yes" is neither and gives the fallback.
    const QString text = v.toString().trimmed().toLower();
    if (text == u"true" || text == u"1")
        return true;
    if (text == u"false" || text == u"0")
        return false;
    return fallback;
}

QString Preferences::getString(const QString &key, const QString &fallback)
{
    QMutexLocker lock(&g_mutex);
    const QVariant v = settings().value(encode(key));
    // A stored empty string is valid and is returned as such; only a missing key gives the
    // fallback.
    return v.isValid() ? v.toString() : fallback;
}

qint64 Preferences::getInt(const QString &key, qint64 fallback)
{
    QMutexLocker lock(&g_mutex);
    bool ok = false;
    // A missing key becomes an empty text, which fails to parse just as "12a" does, so one flag
    // covers both cases.
    const qint64 v = settings().value(encode(key)).toString().toLongLong(&ok);
    return ok ? v : fallback;
}

double Preferences::getDouble(const QString &key, double fallback)
{
    QMutexLocker lock(&g_mutex);
    bool ok = false;
    const double v = settings().value(encode(key)).toString().toDouble(&ok);
    return ok ? v : fallback;
}

QStringList Preferences::getStringList(const QString &key)
{
    QMutexLocker lock(&g_mutex);
    // A list with one item comes back from the INI file as a plain string, which toStringList()
    // makes a list of one again. A missing key gives an empty list.
    return settings().value(encode(key)).toStringList();
}

bool Preferences::contains(const QString &key)
{
    QMutexLocker lock(&g_mutex);
    return settings().contains(encode(key));
}

QStringList Preferences::keys()
{
    QMutexLocker lock(&g_mutex);
    QStringList out;
    for (const QString &k : settings().allKeys())
        out.append(QString(k).replace(QStringLiteral("%2F"), QStringLiteral("/")));
    return out;
}

void Preferences::setBool(const QString &key, bool value)
{
    QMutexLocker lock(&g_mutex);
    settings().setValue(encode(key), value ? QStringLiteral("true") : QStringLiteral("false"));
    settings().sync();
}

void Preferences::setString(const QString &key, const QString &value)
{
    QMutexLocker lock(&g_mutex);
    settings().setValue(encode(key), value);
    settings().sync();
}

void Preferences::setInt(const QString &key, qint64 value)
{
    QMutexLocker lock(&g_mutex);
    settings().setValue(encode(key), QString::number(value));
    settings().sync();
}

void Preferences::setDouble(const QString &key, double value)
{
    QMutexLocker lock(&g_mutex);
    // Seventeen significant digits bring back exactly the same double: 0.1 is written as
    // 0.10000000000000001.
    settings().setValue(encode(key), QString::number(value, 'g', 17));
    settings().sync();
}

void Preferences::setStringList(const QString &key, const QStringList &value)
{
    QMutexLocker lock(&g_mutex);
    settings().setValue(encode(key), value);
    settings().sync();
}

void Preferences::remove(const QString &key)
{
    QMutexLocker lock(&g_mutex);
    // The key must not be empty: QSettings takes an empty key here as every key of the current
    // group.
    settings().remove(encode(key));
    settings().sync();
}

void Preferences::clear()
{
    QMutexLocker lock(&g_mutex);
    settings().clear();
    settings().sync();
}

void Preferences::sync()
{
    QMutexLocker lock(&g_mutex);
    // Works both ways: it also takes in changes another process made to the file.
    settings().sync();
}

} // namespace zoz::platform

/*
 * Sends a line of text in turn to standard error, to a log file and to a sink, all under one
 * mutex, so lines from several threads do not mix. The sink runs with that mutex held: it must not
 * call line() or a setter, because the mutex is not recursive and the thread would wait on itself.
 */
#include "platform/Log.h"

#include <QCryptographicHash>
#include <QFile>
#include <QMutex>

#include <cstdio>

namespace zoz::platform {

namespace {
QMutex g_mutex;
QString g_filePath;
std::function<void(const QString &)> g_sink;
bool g_quiet = false;
} // namespace

QString Log::digest(const QString &value)
{
    const QByteArray hash = QCryptographicHash::hash(value.toUtf8(), QCryptographicHash::Sha256);
    // Four bytes of the hash make the eight digits. Two values can share them, so a digest must
    // not serve as a unique key.
    return QString::fromLatin1(hash.left(4).toHex());
}

void Log::program(const QString &text)
{
    line(QStringLiteral("ZozidORE: ") + text);
}

void Log::line(const QString &text)
{
    QMutexLocker lock(&g_mutex);
    const QByteArray utf8 = text.toUtf8();
    if (!g_quiet) {
        std::fwrite(utf8.constData(), 1, size_t(utf8.size()), stderr);
        std::fputc('\n', stderr);
    }
    if (!g_filePath.isEmpty()) {
        // Opened anew for each line, so a changed path takes effect with the next one.
        QFile f(g_filePath);
        if (f.open(QIODevice::Append)) {
            f.write(utf8);
            f.write("\n");
        }
    }
    if (g_sink)
        g_sink(text);
}

void Log::setLogFile(const QString &path)
{
    QMutexLocker lock(&g_mutex);
    g_filePath = path;
}

void Log::setSink(std::function<void(const QString &)> sink)
{
    QMutexLocker lock(&g_mutex);
    g_sink = std::move(sink);
}

void Log::setQuiet(bool quiet)
{
    QMutexLocker lock(&g_mutex);
    g_quiet = quiet;
}

} // namespace zoz::platform

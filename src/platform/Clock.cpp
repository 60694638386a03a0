/*
 * Gives the program its time from one place: now() answers a mutex-guarded fixed time while that
 * is valid and the system clock otherwise, and the other getters derive from now().
 */
#include "platform/Clock.h"

#include <QMutex>

namespace zoz::platform {

namespace {
QMutex g_mutex;
QDateTime g_fixed;
} // namespace

QDateTime Clock::now()
{
    QMutexLocker lock(&g_mutex);
    return g_fixed.isValid() ? g_fixed : QDateTime::currentDateTime();
}

QDate Clock::today()
{
    return now().date();
}

QString Clock::todayIso()
{
    return today().toString(Qt::ISODate);
}

qint64 Clock::nowMs()
{
    return now().toMSecsSinceEpoch();
}

void Clock::setFixed(const QDateTime &localTime)
{
    QMutexLocker lock(&g_mutex);
    g_fixed = localTime;
}

} // namespace zoz::platform

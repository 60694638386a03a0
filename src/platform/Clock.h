#pragma once

#include <QDateTime>

namespace zoz::platform {

// Today's date and time for the rules that depend on them; tests set a fixed time.
class Clock
{
public:
    static QDateTime now();    // local time
    static QDate today();      // local date
    static QString todayIso(); // "YYYY-MM-DD"
    static qint64 nowMs();     // milliseconds since the epoch

    static void setFixed(const QDateTime &localTime); // an invalid value restores the real clock
};

} // namespace zoz::platform

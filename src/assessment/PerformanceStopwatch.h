#pragma once

#include <QObject>
#include <QString>

#include <functional>

class QTimer;

namespace zoz::assessment {

// The sprint stopwatch of the scoring dialogs: the elapsed time comes from a monotonic clock
// (QElapsedTimer unless a test hands its own milliseconds), never from counting ticks; a 30 ms
// ticker only asks the display to follow.
class PerformanceStopwatch : public QObject
{
    Q_OBJECT
public:
    using MonotonicMs = std::function<qint64()>;
    explicit PerformanceStopwatch(MonotonicMs clock = {}, QObject *parent = nullptr);

    void start();
    // Stops and keeps the elapsed time.
    void stop();
    // Stops and zeroes.
    void reset();
    bool isRunning() const { return m_running; }
    double elapsedSeconds() const;
    // The elapsed seconds with two decimals, as the performance field takes them.
    QString elapsedText() const;

    // ":" in place of the selection (appended when there is no valid one); the new text and the
    // caret just after the colon.
    struct Edit
    {
        QString text;
        int caret = 0;
    };
    static Edit insertColon(const QString &text, int selectionStart, int selectionEnd);

Q_SIGNALS:
    void ticked();

private:
    MonotonicMs m_clock;
    QTimer *m_ticker;
    bool m_running = false;
    qint64 m_startedAt = 0;
    qint64 m_elapsedMs = 0;
};

} // namespace zoz::assessment

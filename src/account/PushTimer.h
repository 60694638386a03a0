#pragma once

#include <QObject>

#include <chrono>
#include <functional>

class QTimer;

namespace zoz::account {

// The one-shot timer behind the debounced cloud push. Tests drive one by hand.
class PushTimer
{
public:
    virtual ~PushTimer() = default;
    // Replaces the pending shot, if any.
    virtual void start(std::chrono::milliseconds delay, std::function<void()> fire) = 0;
    virtual void cancel() = 0;
    virtual bool isPending() const = 0;
};

// A QTimer on the UI thread.
class QtPushTimer final : public QObject, public PushTimer
{
    Q_OBJECT
public:
    explicit QtPushTimer(QObject *parent = nullptr);
    void start(std::chrono::milliseconds delay, std::function<void()> fire) override;
    void cancel() override;
    bool isPending() const override;

private:
    QTimer *m_timer;
    std::function<void()> m_fire;
};

} // namespace zoz::account

#pragma once

#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>

class QWidget;

namespace zoz::app {

// One guidance at a time over a window (the welcome, a coach tip, a showcase): a request made
// while another shows waits until that one is answered or gone. A guidance belongs to its owner,
// a widget of the screen that asked for it: the owner hidden or destroyed closes it, and a waiting
// request whose owner is gone or no longer shown by its turn is dropped.
class GuidanceQueue : public QObject
{
    Q_OBJECT
public:
    // The queue of widget's window, made on first use.
    static GuidanceQueue *of(QWidget *widget);

    // Runs open now when nothing shows, else once the showing guidance ends. open returns the
    // widget that shows the guidance (its hiding or destruction ends its turn), or null when it
    // showed nothing.
    void request(QWidget *owner, std::function<QWidget *()> open);

    QWidget *current() const { return m_current; }
    int waitingCount() const { return int(m_waiting.size()); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Request
    {
        QPointer<QWidget> owner;
        std::function<QWidget *()> open;
        bool waited = false;
    };

    explicit GuidanceQueue(QWidget *window);
    void run(Request request);
    void endTurn();
    void runNext();

    QList<Request> m_waiting;
    QPointer<QWidget> m_current;
    QPointer<QWidget> m_owner;
};

} // namespace zoz::app

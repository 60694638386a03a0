#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QObject>
#include <QTimer>

#include <functional>

namespace zoz::testkit {

// Runs then() once ready() holds, polled every 10 ms by whichever event loop runs, a dialog's own
// included: a wait inside a timer would block the dialog's loop that it waits for. Gives up after
// timeoutMs (long: an export under the sanitizers with the whole suite running can take over 20 s,
// and a dialog left open then hangs its case); the poll also ends with owner (the case's screen,
// or the test object).
inline void whenReady(QObject *owner, std::function<bool()> ready, std::function<void()> then,
                      int timeoutMs = 180000)
{
    auto *timer = new QTimer(owner);
    const QDeadlineTimer deadline(timeoutMs);
    QObject::connect(timer, &QTimer::timeout, timer,
                     [timer, ready = std::move(ready), then = std::move(then), deadline] {
                         const bool now = ready();
                         if (!now && !deadline.hasExpired())
                             return;
                         timer->stop();
                         timer->deleteLater();
                         if (now)
                             then();
                     });
    timer->start(10);
}

// Rejects the next modal dialog that which() accepts (any when empty), keeping its title.
inline void rejectNextDialog(QObject *owner, QString *title = nullptr,
                             std::function<bool(QDialog *)> which = {})
{
    const auto current = [which] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        return dialog && (!which || which(dialog)) ? dialog : nullptr;
    };
    whenReady(
        owner, [current] { return current() != nullptr; },
        [current, title] {
            if (QDialog *dialog = current()) {
                if (title)
                    *title = dialog->windowTitle();
                dialog->reject();
            }
        });
}

} // namespace zoz::testkit

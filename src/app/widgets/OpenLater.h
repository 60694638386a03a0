#pragma once

#include <functional>

class QObject;

namespace zoz::app {

// Runs open on the next turn of the event loop while context lives. An action that shows a
// dialog (exec(), a system file dialog) runs its own loop until the dialog closes; opened this
// way, the click, key or screen reader's "press" that asked for it returns first.
void openLater(QObject *context, std::function<void()> open);

} // namespace zoz::app

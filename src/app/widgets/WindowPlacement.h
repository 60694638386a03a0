#pragma once

class QWidget;

namespace zoz::app {

// Gives window (a full-window dialog: a live test, a dashboard) the place and size of the window
// that holds over, frame on frame. Without it Qt centres the dialog on its own guess of the
// frame, a few pixels off the main window.
void coverWindowOf(QWidget *window, const QWidget *over);

} // namespace zoz::app

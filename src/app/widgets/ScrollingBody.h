#pragma once

class QDialog;
class QScrollArea;
class QVBoxLayout;
class QWidget;

namespace zoz::app {

// The body of a dialog, in a scroll area of its own: a dialog taller than the window it opens
// over scrolls inside its room, its buttons (added to outer after the body) always in sight.
struct ScrollingBody
{
    QWidget *body = nullptr;
    QVBoxLayout *layout = nullptr; // the body's
    QScrollArea *scroll = nullptr;
};
ScrollingBody addScrollingBody(QWidget *dialog, QVBoxLayout *outer);

// Sizes dialog to what its body asks, at most the height of the window it opens over.
void fitToWindow(QDialog *dialog, const ScrollingBody &body);

} // namespace zoz::app

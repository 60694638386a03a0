/*
 * Puts a dialog's content in a frameless scroll area and then sizes the dialog around it.
 * addScrollingBody() comes first, the caller fills the returned layout and outer, and
 * fitToWindow() goes last, since it measures what is there at that moment.
 */
#include "app/widgets/ScrollingBody.h"

#include <QDialog>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::app {

namespace {
constexpr int kWindowMargin = 24; // room left around a dialog inside its window
} // namespace

ScrollingBody addScrollingBody(QWidget *dialog, QVBoxLayout *outer)
{
    ScrollingBody out;
    out.scroll = new QScrollArea(dialog);
    out.scroll->setFrameShape(QFrame::NoFrame);
    out.scroll->setWidgetResizable(true);
    // The body cannot be scrolled sideways, which is why fitToWindow() asks for its full width
    // plus that of the vertical bar.
    out.scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    out.body = new QWidget(out.scroll);
    out.layout = new QVBoxLayout(out.body);
    out.layout->setContentsMargins(0, 0, 0, 0);
    out.scroll->setWidget(out.body);
    outer->addWidget(out.scroll, 1);
    return out;
}

void fitToWindow(QDialog *dialog, const ScrollingBody &body)
{
    if (!dialog || !body.scroll || !body.body)
        return;
    // Applies style and fonts first, as the size hints read below depend on them.
    dialog->ensurePolished();
    // The dialog's own height around the scroll area (title, buttons, margins), then the body's.
    const int around = dialog->sizeHint().height() - body.scroll->sizeHint().height();
    // A dialog hint of 300 with a scroll area hint of 180 leaves 120 around it; a body of 700 then
    // wants 822. Over a window 600 high the room is 552, so the dialog gets 552 and scrolls.
    const int wanted = around + body.body->sizeHint().height() + 2;
    const QWidget *over = dialog->parentWidget() ? dialog->parentWidget()->window() : nullptr;
    const int room = over ? over->height() - 2 * kWindowMargin : wanted;
    const int width =
        std::max(dialog->sizeHint().width(),
                 body.body->sizeHint().width() + body.scroll->verticalScrollBar()->sizeHint().width());
    // Without a parent window there is no upper limit. The floor of 120 is applied last, so it
    // wins over the room in a very low window.
    dialog->resize(over ? std::min(width, over->width() - 2 * kWindowMargin) : width,
                   std::max(120, std::min(wanted, room)));
}

} // namespace zoz::app

#include "app/widgets/WindowPlacement.h"

#include <QWidget>

namespace zoz::app {

void coverWindowOf(QWidget *window, const QWidget *over)
{
    if (!window || !over)
        return;
    const QWidget *main = over->window();
    window->resize(main->size());
    // A window's pos() is its frame's; an explicit move also keeps Qt from centring it again.
    window->move(main->pos());
}

} // namespace zoz::app

/*
 * Wraps the child in a layout without margins, so the wrapper adds no space of its own, and looks
 * for the tour host through the parents on each call, so moving the widget needs no update.
 */
#include "app/tour/TourTarget.h"

#include <QVBoxLayout>

namespace zoz::app {

TourTarget::TourTarget(const QString &key, const QString &description, QWidget *child, QWidget *parent)
    : QWidget(parent)
    , m_key(key)
    , m_description(description)
    , m_child(child)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    setAccessibleDescription(description);
}

QWidget *TourTarget::host() const
{
    for (QWidget *w = parentWidget(); w; w = w->parentWidget()) {
        if (w->property(kHostProperty).toBool())
            return w;
    }
    return nullptr;
}

} // namespace zoz::app

/*
 * Two function-static tables hold the state: one maps a layer to the widgets recorded for it, the
 * other maps a widget to the number of layers over it. cover() fills both and uncover() undoes
 * what was recorded, so overlapping layers may close in any order. install() adds an
 * application-wide event filter that calls the pair when a modal window shows or hides; a layer
 * inside a window has to be passed to them by its own code.
 */
#include "app/widgets/ModalLayers.h"

#include <QApplication>
#include <QEvent>
#include <QHash>
#include <QPointer>
#include <QWidget>

namespace zoz::app {

namespace {

struct Covered
{
    int layers = 0;
    bool disabledHere = false; // enabled before the first layer: enabled again after the last
    // The table's key is a bare address; this pointer turns null when the widget is deleted, which
    // marks the entry as stale.
    QPointer<QWidget> widget;
};

QHash<const QWidget *, Covered> &coveredWidgets()
{
    static QHash<const QWidget *, Covered> covered;
    return covered;
}

// What was covered is stored rather than worked out again at uncover(), because the widget tree
// and its stacking may change while the layer is up.
struct Layer
{
    QList<QPointer<QWidget>> covers;
    // Kept so that uncover() can cut it: a layer that is hidden and shown again would otherwise
    // gather one connection per showing.
    QMetaObject::Connection gone;
};

QHash<const QWidget *, Layer> &layerCovers()
{
    static QHash<const QWidget *, Layer> layers;
    return layers;
}

// For a dialog whose parent is button B, in page P, in window W, the walk collects the other
// children of B, then those of P, then those of W. B, P and W are left out, since disabling an
// ancestor would disable everything inside it.
QList<QWidget *> coveredBy(QWidget *layer)
{
    QList<QWidget *> out;
    const auto siblings = [&out](QWidget *parent, QWidget *keep, bool onlyBelow) {
        for (QObject *child : parent->children()) {
            // Qt keeps child widgets in stacking order, the lowest first, so the widgets before
            // keep are those below it.
            if (child == keep && onlyBelow)
                break;
            auto *w = qobject_cast<QWidget *>(child);
            // Children that are windows of their own are left out, even though they have a parent
            // here.
            if (w && w != keep && !w->isWindow())
                out.append(w);
        }
    };
    if (!layer->isWindow()) {
        // A layer over its window: what lies below it in the window's stacking order.
        if (QWidget *parent = layer->parentWidget())
            siblings(parent, layer, true);
        return out;
    }
    // A modal window: everything of the windows above it in the family, but its own ancestors.
    for (QWidget *node = layer; QWidget *parent = node->parentWidget(); node = parent)
        siblings(parent, node, false);
    return out;
}

} // namespace

void ModalLayers::install()
{
    // The static initialiser runs on the first call, so a second call adds no second filter. The
    // QApplication must exist by then, as it owns the filter.
    static ModalLayers *filter = [] {
        auto *f = new ModalLayers(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    Q_UNUSED(filter);
}

// A layer already recorded is ignored, so it raises each widget's count once, however often it is
// shown or covered.
void ModalLayers::cover(QWidget *layer)
{
    if (!layer || layerCovers().contains(layer))
        return;
    // A layer deleted while shown gives back what it covered.
    Layer &entry = layerCovers()[layer];
    // When this runs the layer is already being destroyed; uncover() uses its pointer purely as a
    // table key.
    entry.gone = QObject::connect(layer, &QObject::destroyed, qApp, [layer] { uncover(layer); });
    QList<QPointer<QWidget>> &covers = entry.covers;
    for (QWidget *w : coveredBy(layer)) {
        Covered &c = coveredWidgets()[w];
        // With two layers over a widget the count goes 1, 2: the first disables it and the second
        // leaves it alone. Uncovering takes it to 1, still disabled, then to 0, where it is given
        // back.
        if (c.layers++ == 0) {
            c.widget = w;
            // WA_ForceDisabled tells a widget disabled by its own setting from one that is
            // disabled through its parent, which isEnabled() would not.
            c.disabledHere = !w->testAttribute(Qt::WA_ForceDisabled);
            if (c.disabledHere)
                w->setEnabled(false);
        }
        covers.append(w);
    }
}

void ModalLayers::uncover(QWidget *layer)
{
    const auto found = layerCovers().find(layer);
    if (found == layerCovers().end())
        return;
    // Copied because erasing the entry below destroys the list it holds. The entry is gone before
    // any widget is enabled again.
    const QList<QPointer<QWidget>> covers = found->covers;
    QObject::disconnect(found->gone);
    layerCovers().erase(found);
    for (const QPointer<QWidget> &w : covers) {
        if (!w)
            continue;
        const auto c = coveredWidgets().find(w.data());
        if (c == coveredWidgets().end() || --c->layers > 0)
            continue;
        if (c->disabledHere)
            w->setEnabled(true);
        coveredWidgets().erase(c);
    }
    // Entries of widgets deleted meanwhile.
    for (auto it = coveredWidgets().begin(); it != coveredWidgets().end();) {
        if (!it->widget)
            it = coveredWidgets().erase(it);
        else
            ++it;
    }
}

// Climbs the parents because cover() records a widget without its descendants. The climb crosses
// window borders, so a window whose parent is covered counts as covered too.
bool ModalLayers::isCovered(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const auto c = coveredWidgets().constFind(w);
        if (c != coveredWidgets().constEnd() && c->widget)
            return true;
    }
    return false;
}

// Watches without consuming: the event goes on to its receiver. A Hide for a window that was not
// recorded does nothing, as uncover() looks it up first.
bool ModalLayers::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->isWindow() && w->windowModality() != Qt::NonModal) {
            if (event->type() == QEvent::Show)
                cover(w);
            else
                uncover(w);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zoz::app

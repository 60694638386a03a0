/*
 * Gives Qt an accessibility interface for scroll areas that lists their children afresh at every
 * query. The count, the lookup by index, the reverse lookup and the hit test all go through
 * shownChildren(), so they agree on one order. An index therefore holds until a scroll bar or the
 * corner widget shows or hides.
 */
#include "app/widgets/ScrollAreaAccessible.h"

#include <QAbstractScrollArea>
#include <QScrollBar>

namespace zoz::app {

namespace {

// Qt asks with the object's own class name first, then with each base class in turn. Null passes
// the question on; an interface that is returned belongs to Qt.
QAccessibleInterface *scrollAreaFactory(const QString &className, QObject *object)
{
    // The two class names Qt's own factory answers with its scroll-area interface; item views,
    // text editors and the grids keep the interfaces made for them at a more derived class.
    if ((className == QLatin1String("QAbstractScrollArea") || className == QLatin1String("QScrollArea")) &&
        object && object->isWidgetType())
        return new ScrollAreaAccessible(static_cast<QAbstractScrollArea *>(object));
    return nullptr;
}

} // namespace

ScrollAreaAccessible::ScrollAreaAccessible(QAbstractScrollArea *area)
    : QAccessibleWidget(area, QAccessible::Client)
{}

void ScrollAreaAccessible::installFactory()
{
    static const bool installed = [] {
        QAccessible::installFactory(scrollAreaFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

// An area without a viewport is invalid, which makes childAt() answer null for it.
bool ScrollAreaAccessible::isValid() const
{
    const auto *area = static_cast<const QAbstractScrollArea *>(widget());
    return QAccessibleWidget::isValid() && area && area->viewport();
}

// With just the vertical bar showing, the list is the viewport and that bar's container, so the
// count is 2. Once the bar hides, the count is 1 and child(1) is null.
QWidgetList ScrollAreaAccessible::shownChildren() const
{
    QWidgetList children;
    const auto *area = static_cast<const QAbstractScrollArea *>(widget());
    if (!area)
        return children;
    if (QWidget *viewport = area->viewport())
        children.append(viewport);
    // A scroll bar is read through its container, as Qt lays it out.
    for (const QScrollBar *bar : {area->horizontalScrollBar(), area->verticalScrollBar()}) {
        // isVisible() is also false while an ancestor is hidden, so an area that is not on screen
        // lists its viewport alone.
        if (bar && bar->isVisible() && bar->parentWidget())
            children.append(bar->parentWidget());
    }
    if (QWidget *corner = area->cornerWidget(); corner && corner->isVisible())
        children.append(corner);
    return children;
}

int ScrollAreaAccessible::childCount() const
{
    return int(shownChildren().size());
}

// The bounds check and the lookup use the same list, so a bar hiding between two queries cannot
// put the index out of range.
QAccessibleInterface *ScrollAreaAccessible::child(int index) const
{
    const QWidgetList children = shownChildren();
    if (index < 0 || index >= children.size())
        return nullptr;
    return QAccessible::queryAccessibleInterface(children.at(index));
}

// A scroll bar itself gives -1, because its container is what is listed. The widget check is what
// makes the static_cast below valid.
int ScrollAreaAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    if (!child || !child->object() || !child->object()->isWidgetType())
        return -1;
    return int(shownChildren().indexOf(static_cast<QWidget *>(child->object())));
}

// x and y are screen coordinates, as is rect(). A point inside the area but on no listed child,
// such as its frame, gives null.
QAccessibleInterface *ScrollAreaAccessible::childAt(int x, int y) const
{
    if (!isValid() || !rect().contains(x, y))
        return nullptr;
    const QWidgetList children = shownChildren();
    for (QWidget *shown : children) {
        QAccessibleInterface *candidate = QAccessible::queryAccessibleInterface(shown);
        if (candidate && candidate->rect().contains(x, y))
            return candidate;
    }
    return nullptr;
}

} // namespace zoz::app

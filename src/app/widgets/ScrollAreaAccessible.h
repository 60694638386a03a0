#pragma once

#include <QAccessibleWidget>

class QAbstractScrollArea;

namespace zoz::app {

// What a screen reader sees of a scroll area (a QScrollArea, a header view, any QAbstractScrollArea
// without an interface of its own): as Qt shows it, its viewport, then the containers of its
// shown scroll bars and its corner widget. Unlike Qt's own interface, a child asked for past the
// end is none: a screen reader reads the count, a scroll bar hides, then it asks for the last
// child it counted, and Qt's interface would read past its list and crash the program.
class ScrollAreaAccessible : public QAccessibleWidget
{
public:
    explicit ScrollAreaAccessible(QAbstractScrollArea *area);

    // Makes Qt build this interface for every scroll area without one of its own; installed once,
    // at start, before any interface is asked for.
    static void installFactory();

    bool isValid() const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;
    QAccessibleInterface *childAt(int x, int y) const override;

private:
    QWidgetList shownChildren() const;
};

} // namespace zoz::app

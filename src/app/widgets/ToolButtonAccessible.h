#pragma once

#include <QAccessibleWidget>

class QToolButton;

namespace zoz::app {

// What a screen reader sees of a tool button: as Qt shows it, except a button that opens its
// menu at once (⋮, "Exporter…"). Qt offers it only "showMenu", which does nothing for such a
// button; here "press" and "showMenu" open the menu once the action has returned, and pressing an
// entry closes the menu as a click does. The open menu is the button's last child: Qt leaves pop-up
// windows out of the application's children, so a screen reader walking the tree finds the
// entries under the button that opened them.
class ToolButtonAccessible : public QAccessibleWidget
{
public:
    explicit ToolButtonAccessible(QToolButton *button);

    // Makes Qt build this interface for every tool button; installed once, at start, before any
    // interface is asked for.
    static void installFactory();

    QAccessible::Role role() const override;
    QAccessible::State state() const override;
    QString text(QAccessible::Text t) const override;
    QStringList actionNames() const override;
    void doAction(const QString &actionName) override;
    QStringList keyBindingsForAction(const QString &actionName) const override;
    int childCount() const override;
    QAccessibleInterface *child(int index) const override;
    int indexOfChild(const QAccessibleInterface *child) const override;

private:
    QToolButton *button() const;
    bool opensMenuAtOnce() const;
    QAccessibleInterface *openMenu() const;
};

} // namespace zoz::app

#pragma once

#include <QAccessibleWidget>

class QToolButton;

namespace zoz::app {

// What a screen reader sees of a tool button: as Qt shows it, except a button that opens its
// menu at once (⋮, "Exporter…"). Qt offers it only "showMenu", which does nothing for such a
// button; here "press" and "showMenu" open the menu once the action has returned, so the menu's
// entries are on the bus to be pressed, and pressing an entry closes the menu as a click does.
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

private:
    QToolButton *button() const;
    bool opensMenuAtOnce() const;
};

} // namespace zoz::app

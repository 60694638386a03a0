/*
 * Builds the accessibility interface of plain tool buttons and answers a screen reader from the
 * live button, with nothing cached here. installFactory() registers toolButtonFactory(), through
 * which Qt then creates the interfaces. actionNames() and doAction() must agree on what is offered
 * and what is carried out, and both turn on opensMenuAtOnce(). childCount(), child() and
 * indexOfChild() share openMenu() and put the visible menu after the inherited children, so a
 * change to one needs the same change in the others.
 */
#include "app/widgets/ToolButtonAccessible.h"

#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

namespace zoz::app {

namespace {

// Qt asks with the object's class name, then with those of its base classes, until an interface
// comes back; null means "not handled here" and lets it go on asking.
QAccessibleInterface *toolButtonFactory(const QString &className, QObject *object)
{
    // Qt's own factory answers at this class name; more derived buttons keep their interfaces.
    if (className == QLatin1String("QToolButton") && object && object->isWidgetType())
        return new ToolButtonAccessible(static_cast<QToolButton *>(object));
    return nullptr;
}

// A label's "&" marks a shortcut letter, "&&" stands for "&".
QString withoutMnemonic(const QString &text)
{
    // "&Exporter" gives "Exporter" and "A && B" gives "A & B"; a lone "&" at the very end has
    // nothing to mark and is kept.
    QString out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        out += text.at(i);
    }
    return out;
}

} // namespace

ToolButtonAccessible::ToolButtonAccessible(QToolButton *button)
    : QAccessibleWidget(button, QAccessible::Button)
{}

void ToolButtonAccessible::installFactory()
{
    // The initialiser of the static runs on the first call only, so later calls register nothing.
    static const bool installed = [] {
        QAccessible::installFactory(toolButtonFactory);
        return true;
    }();
    Q_UNUSED(installed);
}

QToolButton *ToolButtonAccessible::button() const
{
    // The cast holds because the constructor accepts nothing but a QToolButton.
    return static_cast<QToolButton *>(widget());
}

bool ToolButtonAccessible::opensMenuAtOnce() const
{
    return button()->menu() && button()->popupMode() == QToolButton::InstantPopup;
}

QAccessible::Role ToolButtonAccessible::role() const
{
    // A menu outranks checkability: a checkable button with a menu is reported by its menu, and
    // its check shows only in state().
    if (!button()->menu())
        return button()->isCheckable() ? QAccessible::CheckBox : QAccessible::PushButton;
    return button()->popupMode() == QToolButton::DelayedPopup ? QAccessible::ButtonDropDown
                                                              : QAccessible::ButtonMenu;
}

QAccessible::State ToolButtonAccessible::state() const
{
    QAccessible::State st = QAccessibleWidget::state();
    QToolButton *b = button();
    st.checkable = b->isCheckable();
    st.checked = b->isChecked();
    st.pressed = b->isDown();
    st.hotTracked = b->autoRaise();
    st.hasPopup = b->menu() != nullptr;
    return st;
}

QString ToolButtonAccessible::text(QAccessible::Text t) const
{
    // The name falls from the explicit accessible name to the label without its "&", then to Qt's
    // own answer, as for a button showing only an icon.
    if (t == QAccessible::Name) {
        QString name = button()->accessibleName();
        if (name.isEmpty())
            name = withoutMnemonic(button()->text());
        if (!name.isEmpty())
            return name;
    } else if (t == QAccessible::Accelerator && !button()->shortcut().isEmpty()) {
        return button()->shortcut().toString(QKeySequence::NativeText);
    }
    return QAccessibleWidget::text(t);
}

QStringList ToolButtonAccessible::actionNames() const
{
    QStringList names;
    // A disabled button offers only the inherited actions. A checkable button with a delayed menu
    // offers "showMenu" then toggle; one that opens its menu at once offers "showMenu" then press,
    // even if checkable.
    if (widget()->isEnabled()) {
        if (button()->menu())
            names << showMenuAction();
        if (opensMenuAtOnce())
            names << pressAction();
        else
            names << (button()->isCheckable() ? toggleAction() : pressAction());
    }
    return names + QAccessibleWidget::actionNames();
}

void ToolButtonAccessible::doAction(const QString &actionName)
{
    QToolButton *b = button();
    if (!b->isEnabled())
        return;
    const bool openMenu =
        b->menu() && (actionName == showMenuAction() || (actionName == pressAction() && opensMenuAtOnce()));
    if (openMenu) {
        QMenu *menu = b->menu();
        // An entry pressed on the bus triggers its action only: the menu closes as after a click.
        QObject::connect(menu, &QMenu::triggered, menu, &QWidget::hide, Qt::UniqueConnection);
        // The menu runs its own loop: opened after the action has answered.
        QPointer<QToolButton> guard(b);
        // Both the button and its menu may have changed by the time the timer fires, so everything
        // is checked again; with b as context, the call is dropped if the button is destroyed.
        QTimer::singleShot(0, b, [guard] {
            if (guard && guard->isEnabled() && guard->menu())
                guard->showMenu();
        });
    } else if (actionName == pressAction()) {
        // animateClick() returns at once and emits the click a moment later, with the button seen
        // going down and up.
        b->animateClick();
    } else if (actionName == toggleAction()) {
        b->toggle();
    } else {
        QAccessibleWidget::doAction(actionName);
    }
}

QStringList ToolButtonAccessible::keyBindingsForAction(const QString &actionName) const
{
    if (actionName == pressAction() && !button()->shortcut().isEmpty())
        return {button()->shortcut().toString(QKeySequence::NativeText)};
    return QAccessibleWidget::keyBindingsForAction(actionName);
}

QAccessibleInterface *ToolButtonAccessible::openMenu() const
{
    // A closed menu counts as no child, so the number of children changes as the menu opens and
    // closes.
    QMenu *menu = button()->menu();
    return menu && menu->isVisible() ? QAccessible::queryAccessibleInterface(menu) : nullptr;
}

int ToolButtonAccessible::childCount() const
{
    return QAccessibleWidget::childCount() + (openMenu() ? 1 : 0);
}

QAccessibleInterface *ToolButtonAccessible::child(int index) const
{
    const int own = QAccessibleWidget::childCount();
    if (index < own)
        return QAccessibleWidget::child(index);
    // With two inherited children and the menu open, childCount() is 3 and index 2 is the menu;
    // once it closes, index 2 gives null.
    return index == own ? openMenu() : nullptr;
}

int ToolButtonAccessible::indexOfChild(const QAccessibleInterface *child) const
{
    QAccessibleInterface *menu = openMenu();
    if (menu && child == menu)
        return QAccessibleWidget::childCount();
    return QAccessibleWidget::indexOfChild(child);
}

} // namespace zoz::app

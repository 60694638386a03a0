#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAbstractItemView>
#include <QComboBox>
#include <QString>
#include <QTest>

namespace zoz::testkit {

// How a test picks a checkable button: "click" with the mouse, or "toggle" as a screen reader
// does, through the button's accessible action. Gives false when the action is not offered.
inline bool choose(QAbstractButton *button, const QString &how)
{
    if (!button)
        return false;
    if (how == u"click") {
        QTest::mouseClick(button, Qt::LeftButton);
        return true;
    }
    QAccessibleInterface *face = QAccessible::queryAccessibleInterface(button);
    QAccessibleActionInterface *actions = face ? face->actionInterface() : nullptr;
    const QString toggle = QAccessibleActionInterface::toggleAction();
    if (!actions || !actions->actionNames().contains(toggle))
        return false;
    actions->doAction(toggle);
    return true;
}

// Chooses the item of a combo box shown as text through the item's accessible "toggle", as a
// screen reader does. Gives false when no item reads so.
inline bool chooseComboItem(QComboBox *box, const QString &text)
{
    QAccessibleInterface *combo = box ? QAccessible::queryAccessibleInterface(box) : nullptr;
    QAccessibleInterface *list = combo ? combo->child(0) : nullptr;
    if (!list)
        return false;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface *entry = list->child(i);
        if (!entry || entry->text(QAccessible::Name) != text || !entry->actionInterface())
            continue;
        if (entry->state().selected) // toggling the highlighted one would only unselect it
            box->view()->setCurrentIndex(box->model()->index(i == 0 ? 1 : 0, 0));
        entry->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        return true;
    }
    return false;
}

} // namespace zoz::testkit

#pragma once

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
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

} // namespace zoz::testkit

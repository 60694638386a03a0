/*
 * Turns a left click, a key press and an accessibility press into the same clicked() signal. The
 * first card built registers the factory that hands Qt a button-role interface for cards. A mouse
 * click has two halves that share m_pressed: the press arms it, and the release tests it, then
 * clears it.
 */
#include "app/widgets/ClickableCard.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeyEvent>
#include <QMouseEvent>

namespace zoz::app {

namespace {

class CardAccessible : public QAccessibleWidget
{
public:
    explicit CardAccessible(QWidget *w)
        : QAccessibleWidget(w, QAccessible::Button)
    {
        addControllingSignal(QStringLiteral("clicked()"));
    }
    QStringList actionNames() const override { return {pressAction()}; }
    void doAction(const QString &action) override
    {
        if (action == pressAction())
            Q_EMIT static_cast<ClickableCard *>(widget())->clicked();
    }
};

QAccessibleInterface *cardFactory(const QString &className, QObject *object)
{
    if (className == QLatin1String("zoz::app::ClickableCard") && object && object->isWidgetType())
        return new CardAccessible(static_cast<QWidget *>(object));
    return nullptr;
}

} // namespace

ClickableCard::ClickableCard(QWidget *parent)
    : QFrame(parent)
{
    static const bool installed = [] {
        QAccessible::installFactory(cardFactory);
        return true;
    }();
    Q_UNUSED(installed);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
}

void ClickableCard::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
    QFrame::mousePressEvent(event);
}

void ClickableCard::mouseReleaseEvent(QMouseEvent *event)
{
    // Qt sends the release to the widget that took the press even when the pointer has left it, so
    // the position is checked: dragging off the card cancels the click.
    const bool inside = rect().contains(event->position().toPoint());
    if (m_pressed && event->button() == Qt::LeftButton && inside)
        Q_EMIT clicked();
    m_pressed = false;
    QFrame::mouseReleaseEvent(event);
}

void ClickableCard::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space) {
        // Returning before the base call leaves the key accepted, so Enter does not go on to a
        // parent dialog's default button.
        Q_EMIT clicked();
        return;
    }
    QFrame::keyPressEvent(event);
}

} // namespace zoz::app

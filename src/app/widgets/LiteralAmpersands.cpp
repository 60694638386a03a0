/*
 * Doubles lone ampersands in control texts through an event filter on the whole application. The
 * watched events lead to a check of the control's or action's current text, which is rewritten
 * only when hasLoneAmpersand() finds something to double. escaped() leaves nothing more to find,
 * so the new events that setting a text causes do not start a loop.
 */
#include "app/widgets/LiteralAmpersands.h"

#include <QAbstractButton>
#include <QAction>
#include <QActionEvent>
#include <QApplication>
#include <QGroupBox>
#include <QTabBar>

namespace zoz::app {

namespace {

// An "&" before a letter or a digit marks a shortcut (Qt's own dialogs: "&Ouvrir"); one before
// a space, a sign or the end is a word.
bool isWordAt(const QString &text, qsizetype i)
{
    return i + 1 >= text.size() || !text.at(i + 1).isLetterOrNumber();
}

bool hasLoneAmpersand(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        // A pair is skipped as one, or its second half would be judged alone: in "A && B" it
        // stands before a space.
        if (i + 1 < text.size() && text.at(i + 1) == u'&')
            ++i;
        else if (isWordAt(text, i))
            return true;
    }
    return false;
}

void fixWidget(QObject *watched)
{
    if (auto *button = qobject_cast<QAbstractButton *>(watched)) {
        if (hasLoneAmpersand(button->text()))
            button->setText(LiteralAmpersands::escaped(button->text()));
    } else if (auto *tabs = qobject_cast<QTabBar *>(watched)) {
        for (int i = 0; i < tabs->count(); ++i) {
            if (hasLoneAmpersand(tabs->tabText(i)))
                tabs->setTabText(i, LiteralAmpersands::escaped(tabs->tabText(i)));
        }
    } else if (auto *box = qobject_cast<QGroupBox *>(watched)) {
        if (hasLoneAmpersand(box->title()))
            box->setTitle(LiteralAmpersands::escaped(box->title()));
    }
}

} // namespace

void LiteralAmpersands::install()
{
    // The filter is made once, on the first call, and belongs to qApp, so the application object
    // must exist by then.
    static LiteralAmpersands *filter = [] {
        auto *f = new LiteralAmpersands(qApp);
        qApp->installEventFilter(f);
        return f;
    }();
    Q_UNUSED(filter);
}

QString LiteralAmpersands::escaped(const QString &text)
{
    QString out;
    out.reserve(text.size() + 4);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        out += c;
        if (c != u'&')
            continue;
        if (i + 1 < text.size() && text.at(i + 1) == u'&') {
            out += u'&';
            ++i;
        } else if (isWordAt(text, i)) {
            out += u'&';
        }
    }
    return out;
}

bool LiteralAmpersands::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::Show:
    // Painting is watched too because a text may be set again after the control is shown.
    case QEvent::Paint:
        fixWidget(watched);
        break;
    case QEvent::ActionAdded:
    case QEvent::ActionChanged:
        if (QAction *action = static_cast<QActionEvent *>(event)->action();
            action && hasLoneAmpersand(action->text()))
            action->setText(escaped(action->text()));
        break;
    default:
        break;
    }
    // The base filter returns false, so the event still goes on to the control.
    return QObject::eventFilter(watched, event);
}

} // namespace zoz::app

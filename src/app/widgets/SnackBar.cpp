/*
 * Shows one message bar at the bottom of a window, which remembers it in a dynamic property;
 * show() and current() find the bar there. The constructor registers the bar, watches the window
 * for resizing and starts the timer. Timeout, action button and replacement by a newer bar all end
 * in dismiss(), which undoes that registration.
 */
#include "app/widgets/SnackBar.h"

#include "app/widgets/SnackBarRules.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace zoz::app {

namespace {
const char *kCurrentProperty = "zozSnackBar";
constexpr int kMargin = 16;
constexpr int kMaxWidth = 640;
} // namespace

SnackBar *SnackBar::current(QWidget *anchor)
{
    if (!anchor)
        return nullptr;
    QWidget *window = anchor->window();
    // A window without a bar has no such property; the empty value converts to a null pointer and
    // the cast gives null.
    return qobject_cast<SnackBar *>(window->property(kCurrentProperty).value<QObject *>());
}

SnackBar *SnackBar::show(QWidget *anchor, const QString &text, const SnackOptions &options)
{
    if (!anchor)
        return nullptr;
    // The old bar goes before the new one is built, as the new one's constructor takes over the
    // window's property.
    if (SnackBar *old = current(anchor))
        old->dismiss();
    auto *bar = new SnackBar(anchor->window(), text, options);
    // Qualified because the static show() of this class hides the inherited one.
    bar->QFrame::show();
    bar->raise();
    return bar;
}

// A background or duration in options wins; otherwise the text's tone picks the colour and the
// default duration applies.
SnackBar::SnackBar(QWidget *window, const QString &text, const SnackOptions &options)
    : QFrame(window)
    , m_background(options.background.value_or(snackBackground(snackToneFor(text))))
    , m_duration(options.duration.value_or(kDefaultSnackDuration))
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("snackBar"));
    setAccessibleName(text);
    setStyleSheet(
        QStringLiteral("QFrame#snackBar { background: %1; border-radius: 8px; }"
                       "QFrame#snackBar QLabel { color: white; font-size: 14px; font-weight: 600; }"
                       "QFrame#snackBar QPushButton { background: transparent; color: white; border: none;"
                       " min-width: 0px; min-height: 0px; padding: 6px 10px; font-weight: 700; }")
            .arg(m_background.name()));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 12, 8, 12);
    m_label = new QLabel(text, this);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setWordWrap(true);
    layout->addWidget(m_label, 1);
    if (!options.actionLabel.isEmpty()) {
        auto *button = new QPushButton(options.actionLabel, this);
        button->setAccessibleName(options.actionLabel);
        button->setCursor(Qt::PointingHandCursor);
        // The action is copied into the handler, since options is a reference that need not
        // outlive the constructor.
        connect(button, &QPushButton::clicked, this, [this, action = options.action] {
            if (action)
                action();
            dismiss();
        });
        layout->addWidget(button);
    }
    m_timer = new QTimer(this);
    m_timer->setSingleShot(true);
    connect(m_timer, &QTimer::timeout, this, &SnackBar::dismiss);
    // The countdown begins at construction, just before show() makes the bar visible.
    m_timer->start(m_duration);

    window->setProperty(kCurrentProperty, QVariant::fromValue<QObject *>(this));
    window->installEventFilter(this);
    place();
}

QString SnackBar::text() const
{
    return m_label->text();
}

// May run twice on one bar: each step can be repeated without effect, and the deletion waits for
// the event loop so that the button's click handler can finish.
void SnackBar::dismiss()
{
    if (QWidget *window = parentWidget()) {
        window->removeEventFilter(this);
        // If the action has shown another bar, the property already names that one. The comparison
        // keeps the second dismiss() of this bar from erasing it.
        if (window->property(kCurrentProperty).value<QObject *>() == this)
            window->setProperty(kCurrentProperty, QVariant());
    }
    m_timer->stop();
    hide();
    deleteLater();
}

bool SnackBar::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QFrame::eventFilter(watched, event);
}

// In a window 800 wide the bar is 640 wide at x = 80; at 400 wide it is 368 at x = 16. The width
// does not go under 200.
void SnackBar::place()
{
    QWidget *window = parentWidget();
    const int width = qMin(kMaxWidth, window->width() - 2 * kMargin);
    const int w = qMax(200, width);
    const int h = heightForWidth(w);
    // The label wraps, so the height depends on the width chosen above; sizeHint() serves when the
    // layout gives no height for that width.
    setFixedSize(w, h > 0 ? h : sizeHint().height());
    move((window->width() - this->width()) / 2, window->height() - height() - kMargin);
}

} // namespace zoz::app

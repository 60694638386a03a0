/*
 * Stacks an app bar over one body slot, and opens the drawer as an overlay child laid over both.
 * Each opening calls the stored factory for fresh content. A press beside the panel or the Escape
 * key makes the overlay emit dismissed(), which runs closeDrawer(). Menu and back buttons are made
 * the first time they are asked for.
 */
#include "app/widgets/ScreenScaffold.h"

#include "app/widgets/AppIcons.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QToolButton>
#include <QVBoxLayout>

namespace zoz::app {

namespace {

// The button shows an icon without text, so name is what a screen reader says and what the tooltip
// shows.
QToolButton *barButton(AppIcon icon, const QString &name, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setIcon(appIcon(icon, Qt::white));
    button->setIconSize(QSize(24, 24));
    button->setAccessibleName(name);
    button->setToolTip(name);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

// The layouts and labels are built on m_appBar, so m_appBar has to stay declared before them in
// the class: members are initialised in that order.
ScreenScaffold::ScreenScaffold(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_appBar(new QFrame(this))
    , m_barLayout(new QHBoxLayout(m_appBar))
    , m_title(new QLabel(title, m_appBar))
    , m_subtitle(new QLabel(m_appBar))
    , m_layout(new QVBoxLayout(this))
{
    setProperty("role", QStringLiteral("page"));
    // A QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    m_appBar->setProperty("role", QStringLiteral("appbar"));
    m_appBar->setFixedHeight(56);
    m_barLayout->setContentsMargins(8, 0, 12, 0);
    m_barLayout->setSpacing(8);
    // Plain text shows a title holding markup characters as typed, instead of letting the label
    // guess at rich text.
    m_title->setTextFormat(Qt::PlainText);
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setStyleSheet(
        QStringLiteral("font-size: 12px; font-weight: 600; color: rgba(255, 255, 255, 0.88);"));
    m_subtitle->hide();
    auto *titles = new QVBoxLayout;
    titles->setContentsMargins(0, 0, 0, 0);
    titles->setSpacing(0);
    // The two stretches keep the title centred in the bar, both alone and with the subtitle under
    // it.
    titles->addStretch(1);
    titles->addWidget(m_title);
    titles->addWidget(m_subtitle);
    titles->addStretch(1);
    m_barLayout->addLayout(titles, 1);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    m_layout->addWidget(m_appBar);
    // Item 1 of the layout, which holds the bar at the top until the first setBody() takes it out.
    m_layout->addStretch(1);
}

ScreenScaffold *ScreenScaffold::of(QWidget *widget)
{
    for (QWidget *w = widget; w; w = w->parentWidget())
        if (auto *scaffold = qobject_cast<ScreenScaffold *>(w))
            return scaffold;
    return nullptr;
}

void ScreenScaffold::setTitle(const QString &title)
{
    m_title->setText(title);
}

void ScreenScaffold::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setAccessibleName(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
}

// The scaffold takes ownership. body must not be null, nor be the current body, since the one in
// place is scheduled for deletion.
void ScreenScaffold::setBody(QWidget *body)
{
    if (m_body) {
        m_layout->removeWidget(m_body);
        // Deferred, so that a handler running inside the old body can return before it is deleted.
        m_body->deleteLater();
    } else {
        delete m_layout->takeAt(1); // the placeholder stretch
    }
    m_body = body;
    body->setParent(this);
    m_layout->addWidget(body, 1);
}

// A later call replaces the factory and keeps the button; a drawer already open keeps its content
// until the next opening.
void ScreenScaffold::setDrawer(std::function<QWidget *()> factory)
{
    m_drawerFactory = std::move(factory);
    if (!m_menu) {
        m_menu = barButton(AppIcon::menu, QStringLiteral("Ouvrir le menu"), m_appBar);
        m_barLayout->insertWidget(0, m_menu);
        connect(m_menu, &QToolButton::clicked, this, &ScreenScaffold::openDrawer);
    }
}

void ScreenScaffold::setBackAction(std::function<void()> action)
{
    if (!m_back) {
        m_back = barButton(AppIcon::back, QStringLiteral("Retour"), m_appBar);
        // Both buttons are inserted at position 0, so if a screen has the two, the one made last
        // stands leftmost.
        m_barLayout->insertWidget(0, m_back);
    }
    // Without this, a second call would add its action to the earlier one and a click would run
    // both. action must be callable, as it is invoked unchecked.
    disconnect(m_back, &QToolButton::clicked, nullptr, nullptr);
    connect(m_back, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
}

// The titles take the spare width, so actions gather at the right end in the order they are added.
void ScreenScaffold::addAction(QWidget *action)
{
    action->setParent(m_appBar);
    m_barLayout->addWidget(action);
}

void ScreenScaffold::openDrawer()
{
    if (m_overlay || !m_drawerFactory)
        return;
    m_overlay = new DrawerOverlay(this, m_drawerFactory());
    connect(m_overlay, &DrawerOverlay::dismissed, this, &ScreenScaffold::closeDrawer);
    m_overlay->show();
    m_overlay->raise();
}

// Reached from the overlay's own signal, hence the deferred deletion. Clearing m_overlay at once
// lets the drawer be opened again before that deletion happens.
void ScreenScaffold::closeDrawer()
{
    if (!m_overlay)
        return;
    m_overlay->hide();
    m_overlay->deleteLater();
    m_overlay = nullptr;
    // The focus was in the overlay; the button that opened it gets it back, so keyboard users go
    // on from there.
    if (m_menu)
        m_menu->setFocus();
}

QWidget *ScreenScaffold::drawer() const
{
    return m_overlay ? m_overlay->content() : nullptr;
}

// The overlay is in no layout: it copies the host's size here and follows it through the event
// filter. content must not be null and becomes a child of the panel.
DrawerOverlay::DrawerOverlay(QWidget *host, QWidget *content)
    : QWidget(host)
    , m_panel(new QWidget(this))
    , m_content(content)
{
    setFocusPolicy(Qt::StrongFocus);
    setGeometry(host->rect());
    m_panel->setObjectName(QStringLiteral("drawerPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    m_panel->setStyleSheet(QStringLiteral("QWidget#drawerPanel { background: white; }"));
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    content->setParent(m_panel);
    layout->addWidget(content);
    m_panel->setGeometry(0, 0, kWidth, height());
    host->installEventFilter(this);

    // The panel slides from x = -304 to 0. The animation is a child of the overlay, so closing in
    // mid-slide deletes it too, and it deletes itself when it finishes.
    auto *slide = new QPropertyAnimation(m_panel, "pos", this);
    slide->setDuration(220);
    slide->setStartValue(QPoint(-kWidth, 0));
    slide->setEndValue(QPoint(0, 0));
    slide->setEasingCurve(QEasingCurve::OutCubic);
    slide->start(QAbstractAnimation::DeleteWhenStopped);
    // The overlay is not shown yet; Qt hands it the focus once it is, so that Escape reaches
    // keyPressEvent().
    setFocus();
}

void DrawerOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Black at 138 of 255, about 54% opaque; the panel, being a child, is painted over it.
    painter.fillRect(rect(), QColor(0, 0, 0, 138));
}

// With the panel at rest, a press at x = 310 dismisses and one at x = 100 does not. The base class
// is not called, because it would ignore the event and let the press through to the host.
void DrawerOverlay::mousePressEvent(QMouseEvent *event)
{
    if (!m_panel->geometry().contains(event->position().toPoint()))
        Q_EMIT dismissed();
}

void DrawerOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        Q_EMIT dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool DrawerOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        // Resizes without moving, so a slide still under way keeps its position.
        m_panel->resize(kWidth, height());
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zoz::app

/*
 * Runs a walk-through as a child widget that covers its window. start() keeps the visible targets
 * and watches them, showStep() places the card for the current one, and next() moves on until
 * end() clears the state and emits finished. A non-empty target list is what marks the walk as
 * active, and most handlers do nothing without it. Clicks, keys, window events and the loss of a
 * target all lead into next() or end().
 */
#include "app/tour/TourOverlay.h"

#include "app/theme/AppColors.h"
#include "app/tour/CoachCard.h"
#include "app/tour/TourTarget.h"

#include <QEvent>
#include <QFrame>
#include <QHideEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace zoz::app {

TourOverlay::TourOverlay(QWidget *window)
    : QWidget(window)
    , m_card(new QFrame(this))
{
    // of() recognises the host by this property; the filter on the window reports its resizes and
    // blocking dialogs.
    window->setProperty(TourTarget::kHostProperty, true);
    window->installEventFilter(this);
    setAccessibleName(QStringLiteral("Visite guidée"));
    setFocusPolicy(Qt::StrongFocus);
    m_card->setObjectName(QStringLiteral("tourCard"));
    m_card->setStyleSheet(coachCardStyle(m_card->objectName()));
    m_card->setFixedWidth(300);
    auto *layout = new QVBoxLayout(m_card);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);
    m_description =
        coachText({}, QStringLiteral("font-size: 14px; color: %1;").arg(colors::ink.name()), m_card);
    layout->addWidget(m_description);
    auto *buttons = new QHBoxLayout;
    m_skip = coachButton(QStringLiteral("Passer"), QStringLiteral("text"), m_card);
    m_next = coachButton(QStringLiteral("Suivant"), QStringLiteral("filled"), m_card);
    buttons->addWidget(m_skip);
    buttons->addStretch(1);
    buttons->addWidget(m_next);
    layout->addLayout(buttons);
    connect(m_next, &QPushButton::clicked, this, &TourOverlay::next);
    connect(m_skip, &QPushButton::clicked, this, &TourOverlay::skip);
    // An explicit hide keeps the overlay from appearing along with its window; start() shows it.
    hide();
}

TourOverlay *TourOverlay::of(const QWidget *widget)
{
    // The search ends at the nearest marked ancestor, even if that one has no overlay as a direct
    // child.
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->property(TourTarget::kHostProperty).toBool()) {
            const auto overlays = w->findChildren<TourOverlay *>(Qt::FindDirectChildrenOnly);
            return overlays.isEmpty() ? nullptr : overlays.first();
        }
    }
    return nullptr;
}

bool TourOverlay::start(const QStringList &keys)
{
    QWidget *host = parentWidget();
    QList<TourTarget *> found;
    const auto targets = host ? host->findChildren<TourTarget *>() : QList<TourTarget *>();
    // The outer loop runs over the keys, so the steps follow their order and not that of the
    // widget tree. If several visible targets share a key, the first one found is taken.
    for (const QString &key : keys)
        for (TourTarget *target : targets)
            if (target->key() == key && target->isVisible()) {
                found << target;
                break;
            }
    return start(found);
}

bool TourOverlay::start(const QList<TourTarget *> &targets)
{
    // Has to come before the list is cleared, as it goes through that list to detach from the
    // targets of an earlier walk.
    unwatchTargets();
    m_targets.clear();
    for (TourTarget *target : targets)
        if (target && target->isVisible() && target->child() && target->child()->isVisible())
            m_targets << target;
    if (m_targets.isEmpty()) {
        m_index = -1;
        return false;
    }
    // A step whose target leaves the screen (its screen left or gone) passes to the next.
    for (const QPointer<QWidget> &target : std::as_const(m_targets)) {
        target->installEventFilter(this);
        connect(target.data(), &QObject::destroyed, this, &TourOverlay::targetGone);
    }
    m_index = 0;
    // The overlay is in no layout, so it takes the window's size by hand, then goes above its
    // siblings and takes the focus for its keys.
    setGeometry(parentWidget()->rect());
    show();
    raise();
    setFocus();
    showStep();
    return true;
}

TourTarget *TourOverlay::currentTarget() const
{
    // A target being destroyed is no TourTarget any more: none then.
    return m_index >= 0 && m_index < m_targets.size()
               ? qobject_cast<TourTarget *>(m_targets.at(m_index).data())
               : nullptr;
}

QString TourOverlay::currentKey() const
{
    TourTarget *target = currentTarget();
    return target ? target->key() : QString();
}

// The overlay fills its parent from (0, 0), so parent coordinates serve as its own. A 200 by 40
// target at (100, 50) gives a 216 by 56 area at (92, 42).
QRect TourOverlay::highlightRect() const
{
    TourTarget *target = currentTarget();
    if (!target)
        return {};
    const QRect area(target->mapTo(parentWidget(), QPoint(0, 0)), target->size());
    return area.adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

void TourOverlay::next()
{
    if (!isActive())
        return;
    // A target gone or hidden meanwhile is passed over.
    do {
        // Advances at least once, then on past null or hidden targets; running off the list ends
        // the walk.
        ++m_index;
    } while (m_index < m_targets.size() && (!m_targets.at(m_index) || !m_targets.at(m_index)->isVisible()));
    if (m_index >= m_targets.size())
        end();
    else
        showStep();
}

void TourOverlay::skip()
{
    end();
}

void TourOverlay::end()
{
    if (!isActive())
        return;
    unwatchTargets();
    // Cleared before hide(), because hiding calls hideEvent(), which calls end() again. That
    // second call finds the walk inactive and returns, so finished is emitted once.
    m_targets.clear();
    m_index = -1;
    hide();
    Q_EMIT finished();
}

void TourOverlay::unwatchTargets()
{
    for (const QPointer<QWidget> &target : std::as_const(m_targets))
        if (target) {
            target->removeEventFilter(this);
            // Cuts all connections from this target to the overlay and leaves those to other
            // objects alone.
            disconnect(target.data(), nullptr, this, nullptr);
        }
}

void TourOverlay::targetGone(QObject *gone)
{
    if (!isActive())
        return;
    // A widget is still reachable while it tells it is destroyed: forgotten here first.
    for (QPointer<QWidget> &target : m_targets)
        if (target.data() == gone)
            target.clear();
    // Losing a later target changes nothing now, since next() will pass its empty entry. Only the
    // loss of the current one moves the walk on.
    if (!currentTarget())
        next();
}

void TourOverlay::showStep()
{
    TourTarget *target = currentTarget();
    if (!target) {
        next();
        return;
    }
    m_description->setText(target->description());
    m_next->setText(m_index + 1 < m_targets.size() ? QStringLiteral("Suivant") : QStringLiteral("Terminer"));
    m_next->setAccessibleName(m_next->text());
    // The height depends on the text just set and is needed for the placement below.
    m_card->adjustSize();
    const QRect around = highlightRect();
    // Aligned with the outline's left edge but kept 8 inside the window: at 800 wide, a 300 wide
    // card goes no further right than 492. The inner max keeps the upper limit from falling below
    // the lower one in a narrow window, which std::clamp requires.
    int x = std::clamp(around.left(), 8, std::max(8, width() - m_card->width() - 8));
    int y = around.bottom() + 12;
    // The card goes below the outline if it fits, otherwise above it. In a 600 high window with a
    // 120 high card and an outline from 440 to 500, y = 512 would end at 632, past 592, so y
    // becomes 308.
    if (y + m_card->height() > height() - 8)
        y = std::max(8, around.top() - 12 - m_card->height());
    m_card->move(x, y);
    m_card->raise();
    setAccessibleDescription(target->description());
    update();
}

void TourOverlay::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath dim;
    dim.addRect(rect());
    QPainterPath hole;
    const QRect around = highlightRect();
    if (!around.isNull())
        hole.addRoundedRect(around, kRadius, kRadius);
    // The outline is cut out of the veil, so the target shows undimmed. Without a current target
    // the hole is empty and the whole window is dimmed.
    painter.fillPath(dim.subtracted(hole), QColor(0, 0, 0, 150));
    if (!around.isNull()) {
        painter.setPen(QPen(Qt::white, 2));
        painter.drawRoundedRect(around, kRadius, kRadius);
    }
}

void TourOverlay::mousePressEvent(QMouseEvent *event)
{
    // The screen below stays out of reach while the walk-through runs; a click on the veil
    // moves on, as "Suivant" does, so the veil never holds more than one click.
    event->accept();
    // Presses on the card's text reach the overlay too, as labels and frames do not take them;
    // they must not advance the walk.
    if (!m_card->geometry().contains(event->position().toPoint()))
        next();
}

void TourOverlay::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    // Hidden from outside (closed by the guidance queue): the walk-through is over.
    if (!event->spontaneous())
        end();
}

void TourOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape)
        skip();
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Right)
        next();
    else
        QWidget::keyPressEvent(event);
}

bool TourOverlay::eventFilter(QObject *watched, QEvent *event)
{
    if (!isActive())
        return QWidget::eventFilter(watched, event);
    if (watched == parentWidget()) {
        if (event->type() == QEvent::Resize) {
            // The new size comes first, since showStep() places the card by the overlay's width
            // and height.
            setGeometry(parentWidget()->rect());
            showStep();
        } else if (event->type() == QEvent::WindowBlocked) {
            skip(); // a dialog opened over the window: the veil does not stay over it
        }
    } else if (event->type() == QEvent::Hide && !event->spontaneous() && watched == currentTarget()) {
        // Only the current target matters here; others that are hidden are passed over when next()
        // reaches them.
        next();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zoz::app

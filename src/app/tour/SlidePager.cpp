/*
 * Places the pages side by side on a strip and moves it by one value, m_offset, which animation,
 * drag and resize change before layoutPages() applies it. The current page changes through
 * setCurrent(), which emits pageChanged. Mouse input comes from an event filter on the pages and
 * their children, keys from the pager's own focus.
 */
#include "app/tour/SlidePager.h"

#include <QEasingCurve>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QVariantAnimation>

namespace zoz::app {

namespace {

QEasingCurve easeInOutCubic()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // Two control points and the end point; an easing curve has to end at (1, 1).
    curve.addCubicBezierSegment(QPointF(0.645, 0.045), QPointF(0.355, 1.0), QPointF(1.0, 1.0));
    return curve;
}

constexpr int kDuration = 320;
constexpr qreal kSwipeFraction = 0.2; // a drag over a fifth of the width changes the page

} // namespace

SlidePager::SlidePager(QWidget *parent)
    : QWidget(parent)
    , m_animation(new QVariantAnimation(this))
{
    setFocusPolicy(Qt::StrongFocus);
    m_animation->setDuration(kDuration);
    m_animation->setEasingCurve(easeInOutCubic());
    connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_offset = value.toReal();
        layoutPages();
    });
}

// The filter goes on the page and the children it has now, so a page should be complete when it is
// added: a drag that starts on a child added later is not seen.
void SlidePager::addPage(QWidget *page)
{
    page->setParent(this);
    page->installEventFilter(this);
    for (QWidget *child : page->findChildren<QWidget *>())
        child->installEventFilter(this);
    m_pages.append(page);
    layoutPages();
    page->show();
}

void SlidePager::replacePage(int index, QWidget *page)
{
    if (index < 0 || index >= m_pages.size())
        return;
    QWidget *old = m_pages.at(index);
    page->setParent(this);
    page->installEventFilter(this);
    for (QWidget *child : page->findChildren<QWidget *>())
        child->installEventFilter(this);
    m_pages[index] = page;
    layoutPages();
    // setParent() hides a widget, so the page has to be shown again.
    page->show();
    // Deleted from the event loop, as the old page may still be handling an event.
    old->deleteLater();
}

void SlidePager::animateTo(int index)
{
    index = qBound(0, index, count() - 1);
    m_animation->stop();
    // Starting from the present offset lets a new request take over a running animation without a
    // jump. Page 2 at a width of 600 ends at -1200.
    m_animation->setStartValue(m_offset);
    m_animation->setEndValue(qreal(-index * width()));
    m_animation->start();
    setCurrent(index);
}

void SlidePager::jumpTo(int index)
{
    index = qBound(0, index, count() - 1);
    m_animation->stop();
    m_offset = -index * width();
    layoutPages();
    setCurrent(index);
}

void SlidePager::setCurrent(int index)
{
    if (index == m_current)
        return;
    // Stored before the signal, so a slot that reads currentPage() or asks for the same page again
    // sets off no second signal.
    m_current = index;
    Q_EMIT pageChanged(index);
}

void SlidePager::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    m_animation->stop();
    // The offset is in pixels of the old width. On page 2, going from 600 to 800 wide moves it
    // from -1200 to -1600.
    m_offset = -m_current * width();
    layoutPages();
}

void SlidePager::layoutPages()
{
    for (int i = 0; i < m_pages.size(); ++i)
        m_pages[i]->setGeometry(qRound(m_offset) + i * width(), 0, width(), height());
}

void SlidePager::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Right) {
        animateTo(m_current + 1);
        return;
    }
    if (event->key() == Qt::Key_Left) {
        animateTo(m_current - 1);
        return;
    }
    QWidget::keyPressEvent(event);
}

bool SlidePager::eventFilter(QObject *watched, QEvent *event)
{
    Q_UNUSED(watched)
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *e = static_cast<QMouseEvent *>(event);
        if (e->button() == Qt::LeftButton) {
            m_animation->stop();
            m_dragging = true;
            // Global coordinates, because the page under the mouse moves along with the drag.
            m_dragStartX = qRound(e->globalPosition().x());
            m_dragStartOffset = m_offset;
        }
        break;
    }
    case QEvent::MouseMove:
        if (m_dragging) {
            auto *e = static_cast<QMouseEvent *>(event);
            const qreal dx = e->globalPosition().x() - m_dragStartX;
            m_offset = qBound(qreal(-(count() - 1) * width()), m_dragStartOffset + dx, qreal(0));
            layoutPages();
            if (width() > 0)
                setCurrent(qRound(-m_offset / width()));
        }
        break;
    case QEvent::MouseButtonRelease:
        if (m_dragging) {
            // An event a child does not accept climbs to its parent and passes this filter again;
            // clearing the flag makes the release count once.
            m_dragging = false;
            auto *e = static_cast<QMouseEvent *>(event);
            const qreal dx = e->globalPosition().x() - m_dragStartX;
            const int start = width() > 0 ? qRound(-m_dragStartOffset / width()) : 0;
            int target = width() > 0 ? qRound(-m_offset / width()) : m_current;
            // At a width of 600, dragging page 1 by -150 rounds back to page 1 but exceeds the 120
            // threshold, so page 2 follows. A plain click returns to its start page, and
            // animateTo() limits targets beyond the ends.
            if (target == start && dx < -width() * kSwipeFraction)
                target = start + 1;
            else if (target == start && dx > width() * kSwipeFraction)
                target = start - 1;
            animateTo(target);
        }
        break;
    default:
        break;
    }
    // Not consumed, so buttons and scroll areas in the pages still get their mouse events.
    return false;
}

} // namespace zoz::app

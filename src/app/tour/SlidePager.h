#pragma once

#include <QList>
#include <QWidget>

class QVariantAnimation;

namespace zoz::app {

// A horizontal pager: one page visible, changed by dragging (swipe), the arrow keys, or
// animateTo(); emits pageChanged when the visible page changes.
class SlidePager : public QWidget
{
    Q_OBJECT
public:
    explicit SlidePager(QWidget *parent = nullptr);

    void addPage(QWidget *page);
    // Puts page in the place of the one at index, which goes.
    void replacePage(int index, QWidget *page);
    int count() const { return int(m_pages.size()); }
    int currentPage() const { return m_current; }
    QWidget *page(int index) const { return m_pages.value(index); }

    // Slides to index over 320 ms with an ease-in-out cubic curve.
    void animateTo(int index);
    // Shows index at once.
    void jumpTo(int index);

Q_SIGNALS:
    void pageChanged(int index);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void layoutPages();
    void setCurrent(int index);

    QList<QWidget *> m_pages;
    int m_current = 0;
    qreal m_offset = 0; // x of the strip, in pixels (0 or negative)
    QVariantAnimation *m_animation;
    bool m_dragging = false;
    int m_dragStartX = 0;
    qreal m_dragStartOffset = 0;
};

} // namespace zoz::app

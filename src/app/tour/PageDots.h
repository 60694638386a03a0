#pragma once

#include <QColor>
#include <QWidget>

namespace zoz::app {

// One dot per page; the current one longer and in its page's colour.
class PageDots : public QWidget
{
    Q_OBJECT
public:
    explicit PageDots(int count, QWidget *parent = nullptr);
    void setCurrent(int index, const QColor &color);
    int current() const { return m_current; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_count;
    int m_current = 0;
    QColor m_color;
};

} // namespace zoz::app

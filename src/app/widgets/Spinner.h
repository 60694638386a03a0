#pragma once

#include <QColor>
#include <QWidget>

class QTimer;

namespace zoz::app {

// A small turning arc that shows work in progress.
class Spinner : public QWidget
{
    Q_OBJECT
public:
    explicit Spinner(const QColor &color, int size = 22, QWidget *parent = nullptr);
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QColor m_color;
    int m_size;
    int m_angle = 0;
    QTimer *m_timer;
};

} // namespace zoz::app

#pragma once

#include <QList>
#include <QWidget>

namespace zoz::physicaltests {

// Twelve bars of counts over the 1.0 to 4.0 scale, coloured by score band, with a vertical
// count axis and horizontal grid lines. A release over a bar reports it; hovering shows its count.
class ScoreHistogram : public QWidget
{
    Q_OBJECT
public:
    explicit ScoreHistogram(QWidget *parent = nullptr);

    void setCounts(const QList<int> &counts);
    const QList<int> &counts() const { return m_counts; }
    // The bar under a point of the widget, or -1.
    int barAt(const QPointF &point) const;
    QRectF barRect(int bar) const;

    QSize sizeHint() const override { return {360, 200}; }

Q_SIGNALS:
    void barTapped(int bar);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    QRectF plotArea() const;

    QList<int> m_counts;
};

} // namespace zoz::physicaltests

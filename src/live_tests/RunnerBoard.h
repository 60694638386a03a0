#pragma once

#include "live_tests/ShuttleRunController.h"

#include <QWidget>

class QGridLayout;
class QTimer;

namespace zoz::livetests {

// One runner's tile: the avatar (number or photo) with its camera badge, the name under it; a
// stopped runner is grey with his "P. n" pill. A click on the photo area, a click elsewhere, a
// double-click and a 180 ms long press that starts a drag are reported, never acted on here.
// Enter, Space and a screen reader's "press" report what a double-click does.
class RunnerTile : public QWidget
{
    Q_OBJECT
public:
    RunnerTile(const ShuttleRunner &runner, int place, QSize size, QWidget *parent = nullptr);

    int place() const { return m_place; }
    bool isStopped() const { return m_stopped; }
    QRect photoArea() const;
    QString pillText() const;

Q_SIGNALS:
    void photoClicked(int place);
    void tileClicked(int place);
    void doubleClicked(int place);
    void dropped(int from, int to);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void startDrag();

    int m_place;
    bool m_stopped;
    bool m_girl;
    std::optional<double> m_stage;
    QTimer *m_longPress;
    QTimer *m_click = nullptr;
    QPoint m_pressAt;
    bool m_dragStarted = false;
    bool m_hovered = false;
    bool m_lifted = false;
    QWidget *m_avatar = nullptr;
};

// The grid of tiles in the board's order, ⌊width / 140⌋ columns within 3..8, tiles at least
// kMinTileHeight high so that a small window scrolls instead of squeezing them to nothing.
class RunnerBoard : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kMinTileHeight = 96;

    explicit RunnerBoard(QWidget *parent = nullptr);

    void setRunners(const QList<ShuttleRunner> &runners);
    void setViewport(QSize size);
    QList<RunnerTile *> tiles() const { return m_tiles; }
    int columns() const { return m_columns; }

Q_SIGNALS:
    void photoClicked(int place);
    void tileClicked(int place);
    void doubleClicked(int place);
    void moveRequested(int from, int to);

private:
    void rebuild();

    QList<ShuttleRunner> m_runners;
    QSize m_viewport{700, 500};
    QGridLayout *m_grid;
    QList<RunnerTile *> m_tiles;
    int m_columns = 3;
};

} // namespace zoz::livetests

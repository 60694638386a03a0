#pragma once

#include <QFrame>

namespace zoz::app {

// A card that reacts to a click, Enter or Space over its whole surface, and that screen readers
// announce as a button under its accessible name.
class ClickableCard : public QFrame
{
    Q_OBJECT
public:
    explicit ClickableCard(QWidget *parent = nullptr);

Q_SIGNALS:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    bool m_pressed = false;
};

} // namespace zoz::app

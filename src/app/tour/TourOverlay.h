#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QWidget>

class QLabel;
class QPushButton;

namespace zoz::app {

class TourTarget;

// The window-level walk-through: it dims the window, outlines one target at a time (rounded
// corners of radius 8, 8 around it) and shows the target's description in a white card with
// "Suivant" and "Passer". The window that hosts it carries TourTarget::kHostProperty; keys
// without a visible target are skipped, and so is a step whose target is hidden or destroyed
// meanwhile (its screen left). A dialog opened over the window ends the walk-through.
class TourOverlay : public QWidget
{
    Q_OBJECT
public:
    static constexpr int kRadius = 8;
    static constexpr int kMargin = 8;

    // Hosts an overlay over window (marks it as the tour host).
    explicit TourOverlay(QWidget *window);

    // The overlay of the host above widget, or null.
    static TourOverlay *of(const QWidget *widget);

    // Walks the visible targets of keys, in order, under the host; false when none is visible.
    bool start(const QStringList &keys);
    // Walks the given targets (those visible), in order.
    bool start(const QList<TourTarget *> &targets);
    void next();
    void skip();

    bool isActive() const { return !m_targets.isEmpty(); }
    int currentIndex() const { return m_index; }
    TourTarget *currentTarget() const;
    QString currentKey() const;
    // The outlined area around the current target, in the overlay's coordinates.
    QRect highlightRect() const;
    QWidget *card() const { return m_card; }
    QPushButton *nextButton() const { return m_next; }
    QPushButton *skipButton() const { return m_skip; }

Q_SIGNALS:
    void finished();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showStep();
    void end();
    void unwatchTargets();
    void targetGone(QObject *gone);

    QList<QPointer<QWidget>> m_targets; // the targets, as widgets: safe to compare while destroyed
    int m_index = -1;
    QWidget *m_card;
    QLabel *m_description;
    QPushButton *m_next;
    QPushButton *m_skip;
};

} // namespace zoz::app

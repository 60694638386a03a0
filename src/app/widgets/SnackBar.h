#pragma once

#include <QColor>
#include <QFrame>
#include <QString>

#include <chrono>
#include <functional>
#include <optional>

class QLabel;
class QTimer;

namespace zoz::app {

struct SnackOptions
{
    std::optional<std::chrono::milliseconds> duration = {}; // default kDefaultSnackDuration
    std::optional<QColor> background = {};                  // default: the tone of the text
    QString actionLabel = {};                               // e.g. "Ouvrir"
    std::function<void()> action = {};
};

// A short message at the bottom of the window. One at a time: a new one replaces the last.
class SnackBar : public QFrame
{
    Q_OBJECT
public:
    // Shows text over anchor's window; the bar deletes itself when its time is up.
    static SnackBar *show(QWidget *anchor, const QString &text, const SnackOptions &options = {});
    // The bar shown now over that window, or null.
    static SnackBar *current(QWidget *anchor);

    QString text() const;
    QColor background() const { return m_background; }
    std::chrono::milliseconds duration() const { return m_duration; }
    void dismiss();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SnackBar(QWidget *window, const QString &text, const SnackOptions &options);
    void place();

    QLabel *m_label = nullptr;
    QTimer *m_timer = nullptr;
    QColor m_background;
    std::chrono::milliseconds m_duration{0};
};

} // namespace zoz::app

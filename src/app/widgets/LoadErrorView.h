#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace zoz::app {

// What a screen shows when its load failed: an error icon, the notifier's French sentence in red
// and "Réessayer", which asks the screen to load again.
class LoadErrorView : public QWidget
{
    Q_OBJECT
public:
    explicit LoadErrorView(QWidget *parent = nullptr);

    void setMessage(const QString &message);
    QString message() const;
    QPushButton *retryButton() const { return m_retry; }

Q_SIGNALS:
    void retryRequested();

private:
    QLabel *m_message = nullptr;
    QPushButton *m_retry = nullptr;
};

} // namespace zoz::app

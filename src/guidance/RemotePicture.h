#pragma once

#include <QByteArray>
#include <QFuture>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;
class QUrl;

namespace zoz::guidance {

// A remote picture scaled to fit, with a spinner while it loads and the store icon when it
// cannot be shown. The caller has checked that the address is trusted.
class RemotePicture : public QWidget
{
    Q_OBJECT
public:
    enum class State { loading, shown, failed };

    RemotePicture(const QUrl &url, const std::function<QFuture<QByteArray>(const QUrl &)> &fetch, QSize size,
                  QWidget *parent = nullptr);
    // Only the store icon (an empty or untrusted address).
    RemotePicture(QSize size, QWidget *parent = nullptr);

    State state() const { return m_state; }

Q_SIGNALS:
    void settled();

private:
    void showIcon();

    QSize m_size;
    State m_state = State::loading;
    QStackedLayout *m_stack;
    QLabel *m_image;
};

} // namespace zoz::guidance

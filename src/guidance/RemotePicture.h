#pragma once

#include <QByteArray>
#include <QFuture>
#include <QWidget>

#include <functional>

class QImage;
class QLabel;
class QStackedLayout;
class QUrl;

namespace zoz::guidance {

// A remote picture scaled to fit, with a spinner while it loads and the store icon when it
// cannot be shown. The caller has checked that the address is trusted. The picture is decoded
// off the UI thread, at the size it is drawn; one of more than kMaxPixels is not decoded at all.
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

    static constexpr qint64 kMaxPixels = 4096 * 4096;
    // The picture fitted in room (keeping its proportions), decoded at that size; a null image
    // when the bytes are no picture or announce more than kMaxPixels. An empty room fits it in
    // 800 × 800. Safe on any thread.
    static QImage decode(const QByteArray &bytes, QSize room);

Q_SIGNALS:
    void settled();

private:
    void showIcon();
    void show(const QImage &image);

    QSize m_size;
    State m_state = State::loading;
    QStackedLayout *m_stack;
    QLabel *m_image;
};

} // namespace zoz::guidance

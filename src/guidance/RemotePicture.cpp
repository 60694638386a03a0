/*
 * Shows a picture fetched as bytes, passing from spinner to picture or store icon. The fetch
 * result arrives on the widget's thread, decode() runs on a worker with copies of the bytes and
 * the target size, and its image comes back to show(). A failure at any of these stages ends in
 * showIcon(). Both endings set the state before emitting settled(), so a listener can read state()
 * at once.
 */
#include "guidance/RemotePicture.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/Spinner.h"
#include "platform/async/Async.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLabel>
#include <QPixmap>
#include <QtConcurrent/QtConcurrentRun>
#include <QStackedLayout>
#include <QUrl>

namespace zoz::guidance {

namespace {
// Where the drawn size is not known yet (a store card before its layout).
constexpr QSize kFallbackRoom(800, 800);
} // namespace

RemotePicture::RemotePicture(QSize size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_stack(new QStackedLayout(this))
    , m_image(new QLabel(this))
{
    setFixedHeight(size.height());
    // A width of zero or less leaves the width to the surrounding layout.
    if (size.width() > 0)
        setFixedWidth(size.width());
    m_image->setAlignment(Qt::AlignCenter);
    m_image->setStyleSheet(
        QStringLiteral("background: %1; border-radius: 12px;").arg(app::colors::page.name()));
    m_stack->addWidget(m_image);
    showIcon();
}

RemotePicture::RemotePicture(const QUrl &url, const std::function<QFuture<QByteArray>(const QUrl &)> &fetch,
                             QSize size, QWidget *parent)
    : RemotePicture(size, parent)
{
    // The delegated constructor has ended in showIcon(), which set failed. Without going back to
    // loading, a later failure would not emit settled().
    m_state = State::loading;
    auto *spinner = new app::Spinner(app::colors::accent, 24, this);
    auto *spinnerBox = new QWidget(this);
    auto *spinnerLayout = new QStackedLayout(spinnerBox);
    spinnerLayout->addWidget(spinner);
    m_stack->addWidget(spinnerBox);
    m_stack->setCurrentWidget(spinnerBox);
    if (!fetch) {
        // settled() goes out during construction here, before a caller can connect; state() tells
        // the outcome.
        showIcon();
        return;
    }
    platform::whenDone(
        fetch(url), this,
        [this](const QByteArray &bytes) {
            // Measured here because a widget must not be read from the worker. A size of (0, 160)
            // in a widget 300 wide gives a room of 300 × 160.
            const QSize room(m_size.width() > 0 ? m_size.width() : width(), m_size.height());
            platform::whenDone(
                QtConcurrent::run([bytes, room] { return decode(bytes, room); }), this,
                [this](const QImage &image) { show(image); },
                [this](const std::exception_ptr &) { showIcon(); });
        },
        [this](const std::exception_ptr &) { showIcon(); });
}

QImage RemotePicture::decode(const QByteArray &bytes, QSize room)
{
    if (room.width() <= 0 || room.height() <= 0)
        room = kFallbackRoom;
    QBuffer buffer;
    buffer.setData(bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    QImageReader reader(&buffer);
    // The header tells the size before anything is decoded: a huge picture costs nothing.
    const QSize full = reader.size();
    // A picture whose header gives no size is refused too. The product is taken in 64 bits: 50000
    // × 50000 would overflow an int and could slip under the limit.
    if (full.isEmpty() || qint64(full.width()) * full.height() > kMaxPixels)
        return {};
    // Rounding can bring a side to zero: 10000 × 1 fitted in 800 × 800 gives 800 × 0, raised to
    // 800 × 1.
    const QSize fitted = full.scaled(room, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
    if (fitted.width() < full.width())
        reader.setScaledSize(fitted);
    const QImage image = reader.read();
    if (image.isNull() || image.size() == fitted)
        return image;
    // Reached mainly by small pictures, decoded at their own size: 200 × 100 in 800 × 800 is
    // enlarged here to 800 × 400.
    return image.scaled(fitted, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

void RemotePicture::show(const QImage &image)
{
    if (image.isNull()) {
        showIcon();
        return;
    }
    m_image->setPixmap(QPixmap::fromImage(image));
    m_state = State::shown;
    m_stack->setCurrentWidget(m_image);
    Q_EMIT settled();
}

void RemotePicture::showIcon()
{
    // The icon is two thirds of the side: 32 for a height of 48 or more, 20 for 30.
    const int side = qMin(m_size.height(), 48);
    m_image->setPixmap(
        app::iconPixmap(app::AppIcon::store, app::colors::accent, side * 2 / 3, devicePixelRatioF()));
    m_image->setAccessibleName(QStringLiteral("ZozidORE Store"));
    m_stack->setCurrentWidget(m_image);
    // Read before the state is overwritten, so settled() is emitted only when a load ends.
    const bool wasLoading = m_state == State::loading;
    m_state = State::failed;
    if (wasLoading)
        Q_EMIT settled();
}

} // namespace zoz::guidance

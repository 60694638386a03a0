#include "guidance/RemotePicture.h"

#include "app/theme/AppColors.h"
#include "app/widgets/AppIcons.h"
#include "app/widgets/Spinner.h"
#include "platform/async/Async.h"

#include <QLabel>
#include <QPixmap>
#include <QStackedLayout>
#include <QUrl>

namespace zoz::guidance {

RemotePicture::RemotePicture(QSize size, QWidget *parent)
    : QWidget(parent)
    , m_size(size)
    , m_stack(new QStackedLayout(this))
    , m_image(new QLabel(this))
{
    setFixedHeight(size.height());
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
    m_state = State::loading;
    auto *spinner = new app::Spinner(app::colors::accent, 24, this);
    auto *spinnerBox = new QWidget(this);
    auto *spinnerLayout = new QStackedLayout(spinnerBox);
    spinnerLayout->addWidget(spinner);
    m_stack->addWidget(spinnerBox);
    m_stack->setCurrentWidget(spinnerBox);
    if (!fetch) {
        showIcon();
        return;
    }
    platform::whenDone(
        fetch(url), this,
        [this](const QByteArray &bytes) {
            QPixmap pixmap;
            if (!pixmap.loadFromData(bytes)) {
                showIcon();
                return;
            }
            const QSize room(m_size.width() > 0 ? m_size.width() : width(), m_size.height());
            m_image->setPixmap(pixmap.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation));
            m_state = State::shown;
            m_stack->setCurrentWidget(m_image);
            Q_EMIT settled();
        },
        [this](const std::exception_ptr &) { showIcon(); });
}

void RemotePicture::showIcon()
{
    const int side = qMin(m_size.height(), 48);
    m_image->setPixmap(
        app::iconPixmap(app::AppIcon::store, app::colors::accent, side * 2 / 3, devicePixelRatioF()));
    m_image->setAccessibleName(QStringLiteral("ZozidORE Store"));
    m_stack->setCurrentWidget(m_image);
    const bool wasLoading = m_state == State::loading;
    m_state = State::failed;
    if (wasLoading)
        Q_EMIT settled();
}

} // namespace zoz::guidance

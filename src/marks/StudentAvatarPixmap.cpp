/*
 * Renders a StudentAvatar widget that is never shown into a transparent pixmap.
 */
#include "marks/StudentAvatarPixmap.h"

#include "classes/StudentAvatar.h"

#include <QGuiApplication>

#include <memory>

namespace zoz::marks {

QPixmap studentAvatarPixmap(const data::StudentRecord &student, int size)
{
    const std::unique_ptr<classes::StudentAvatar> avatar(
        classes::StudentAvatar::fromStudent(student, size, {.borderRadius = 8.0}));
    // At a ratio of 2, a size of 40 gives 80 by 80 pixels that still measure 40 in layout.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    avatar->render(&pixmap, {}, {}, QWidget::DrawChildren);
    return pixmap;
}

} // namespace zoz::marks

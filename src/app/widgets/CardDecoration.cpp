#include "app/widgets/CardDecoration.h"

#include "app/theme/AppColors.h"

#include <QFrame>
#include <QVariant>

namespace zoz::app {

void cardDecoration(QFrame *frame)
{
    // Its own outline, whatever the sunlight mode does to the theme's cards.
    static const QString sheet = QStringLiteral("QFrame[role=\"cardDecoration\"] { background: white; "
                                                "border: 2px solid %1; border-radius: 12px; }")
                                     .arg(colors::lineStrong.name());
    frame->setProperty("role", QStringLiteral("cardDecoration"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setStyleSheet(sheet);
}

} // namespace zoz::app

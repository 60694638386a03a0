/*
 * Offers the same drawings as a finished pixmap or as a QIcon that draws itself at the size and
 * pixel ratio needed.
 */
#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>

namespace zoz::app {

// The program's own line icons, drawn in any colour.
enum class AppIcon {
    home,
    group,
    calendar,
    gavel,
    trophy,
    store,
    help,
    gear,
    envelope,
    logout,
    person,
    menu,
    timer,
    pdf,
    cloudSync,
    rocket,
    arrowForward,
    back,
    close,
    warning,
    search,
    tune,
    clock,
    add,
    chevronRight,
    school,
    medical,
    eventBusy,
    upload,
    checkCircle,
    trash,
    personSearch,
    replay,
    accessibility,
    sync,
    naturePeople,
    selfImprovement,
    gymnastics,
    legroom,
    fitnessCenter,
    logo,
};

// The size is logical: 24 at a ratio of 2 gives 48 × 48 device pixels.
QPixmap iconPixmap(AppIcon icon, const QColor &color, int size, qreal devicePixelRatio = 1.0);
QIcon appIcon(AppIcon icon, const QColor &color);

} // namespace zoz::app

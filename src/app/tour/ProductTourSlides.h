#pragma once

#include "app/widgets/AppIcons.h"

#include <QColor>
#include <QList>
#include <QString>

namespace zoz::app {

struct ProductTourSlide
{
    QString title;
    QString text;
    AppIcon icon;
    QColor color;
    QColor lightColor;
    QString badge;
};

// The four promises of the first-launch tour, in order.
const QList<ProductTourSlide> &productTourSlides();

} // namespace zoz::app

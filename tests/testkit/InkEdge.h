#pragma once

#include <QImage>
#include <QWidget>

#include <algorithm>

namespace zoz::testkit {

// The x of the leftmost dark pixel the widget paints (its width when it paints none): where its
// text starts as the eye sees it.
inline int inkLeft(QWidget *widget)
{
    const QImage image = widget->grab().toImage();
    int left = image.width();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y).lightness() < 120)
                left = std::min(left, x);
    return left;
}

} // namespace zoz::testkit

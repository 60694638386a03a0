#pragma once

#include "export_kit/pdf/PdfStyle.h"

#include <QPainterPath>
#include <QRectF>

class QPainter;

namespace zoz::exportkit::pdf {

// A rectangle with each corner rounded by its own radius (radii larger than half a side shrink).
QPainterPath roundedRectPath(const QRectF &rect, const Corners &corners);
// Fills and outlines rect as a box: a uniform border follows the rounded corners, sides that
// differ are drawn one by one on a square box.
void paintBoxFrame(QPainter &painter, const QRectF &rect, const std::optional<QColor> &fill,
                   const Border &border, const Corners &corners);

} // namespace zoz::exportkit::pdf

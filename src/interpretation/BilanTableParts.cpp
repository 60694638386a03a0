/*
 * Paints one header cell as two stacked bands, the title above and the sub-labels in equal parts
 * below, with the separators on top.
 */
#include "interpretation/BilanTableParts.h"

#include "interpretation/BilanTableModel.h"

#include <QPainter>

#include <algorithm>

namespace zoz::interpretation {

namespace {

constexpr int kTopRow = 30;

} // namespace

void paintBilanColumn(const BilanColumn &c, QPainter *painter, const QRect &rect)
{
    painter->fillRect(rect, QColor(0xF1, 0xF5, 0xF9));
    const QRect top(rect.left(), rect.top(), rect.width(), kTopRow);
    const QRect bottom(rect.left(), rect.top() + kTopRow, rect.width(), rect.height() - kTopRow);
    paintColumnTitle(painter, top.adjusted(3, 0, -3, 0), c.header, QColor(0x1E, 0x29, 0x3B));
    if (c.subFill)
        painter->fillRect(bottom, QColor::fromRgba(c.subFill));
    QFont font = painter->font();
    font.setPixelSize(10);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(QColor(0x47, 0x55, 0x69));
    const int n = std::max(1, int(c.subLabels.size()));
    for (int i = 0; i < c.subLabels.size(); ++i) {
        // Multiplying before dividing keeps rounding from building up: with 2 labels in a width of
        // 85, the parts start at 0 and 42 and are 42 wide, which leaves one pixel at the right.
        const QRect part(bottom.left() + bottom.width() * i / n, bottom.top(), bottom.width() / n,
                         bottom.height());
        painter->drawText(part, Qt::AlignCenter, c.subLabels[i]);
    }
    // The separators come last, since the fills above would cover them.
    painter->setPen(QColor(0xCB, 0xD5, 0xE1));
    painter->drawLine(top.bottomLeft(), top.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

} // namespace zoz::interpretation

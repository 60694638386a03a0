/*
 * Paints one header cell in a fixed order, ground, title, then grid lines, so that the fill hides
 * neither the text nor the lines.
 */
#include "interpretation/DiagnosticTableParts.h"

#include "interpretation/DiagnosticTableModel.h"

#include <QPainter>

namespace zoz::interpretation {

void paintDiagnosticColumn(const DiagnosticColumn &c, QPainter *painter, const QRect &rect)
{
    using H = DiagnosticColumn::HeaderKind;
    const QColor fill = c.headerKind == H::global ? QColor(0xE6, 0xFC, 0xF5)
                        : c.headerKind == H::mean ? QColor(0xED, 0xF2, 0xF7)
                                                  : QColor(0xF8, 0xF9, 0xFA);
    // Mean and plain headers share this dark ink and differ by their fill alone.
    const QColor ink = c.headerKind == H::global ? QColor(0x0C, 0xA6, 0x78) : QColor(0x0B, 0x0F, 0x14);
    painter->fillRect(rect, fill);
    paintColumnTitle(painter, rect.adjusted(3, 0, -3, 0), c.header, ink);
    painter->setPen(QColor(0xEE, 0xEE, 0xEE));
    // Only the right and bottom edges are drawn, so adjoining cells do not double their lines.
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

} // namespace zoz::interpretation

#include "interpretation/BilanTableParts.h"

#include "interpretation/BilanTableModel.h"

#include <QPainter>
#include <QPointer>

#include <algorithm>

namespace zoz::interpretation {

namespace {

constexpr int kTopRow = 30;

void paintBilanSection(const BilanTableModel &model, QPainter *painter, const QRect &rect, int logicalIndex)
{
    if (logicalIndex < 0 || logicalIndex >= model.gridColumns().size())
        return;
    const BilanColumn &c = model.gridColumns().at(logicalIndex);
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
        const QRect part(bottom.left() + bottom.width() * i / n, bottom.top(), bottom.width() / n,
                         bottom.height());
        painter->drawText(part, Qt::AlignCenter, c.subLabels[i]);
    }
    painter->setPen(QColor(0xCB, 0xD5, 0xE1));
    painter->drawLine(top.bottomLeft(), top.bottomRight());
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

} // namespace

InterpretationColumnHeader *bilanColumnHeader(BilanTableModel *model, QWidget *parent)
{
    return new InterpretationColumnHeader(
        [model = QPointer(model)](QPainter *painter, const QRect &rect, int column) {
            if (model)
                paintBilanSection(*model, painter, rect, column);
        },
        parent);
}

InterpretationNameColumn *bilanNameColumn(BilanTableModel *model, QWidget *parent)
{
    InterpretationNameColumn::Look look;
    look.badgeSize = 26;
    look.badgeFont = 11;
    look.boy = QColor(0x00, 0x57, 0xFF);
    look.chipWidth = 64;
    look.chipFill = QColor(0xE7, 0xF5, 0xFF);
    look.chipIcon = app::AppIcon::trophy;
    look.chipInk = QColor(0x19, 0x71, 0xC2);
    look.chipText = QStringLiteral("Bilan");
    look.chipTextInset = 24;
    look.nameInk = QColor(0x1E, 0x29, 0x3B);
    look.groupInk = QColor(0x0F, 0x76, 0x6E);
    look.line = QColor(0xE2, 0xE8, 0xF0);
    look.rightLine = look.line;
    return new InterpretationNameColumn(
        look,
        [model = QPointer(model)](int row) -> const data::StudentRecord * {
            return model && row < model->rows().size() ? &model->rows().at(row).student : nullptr;
        },
        parent);
}

} // namespace zoz::interpretation

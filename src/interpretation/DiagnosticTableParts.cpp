#include "interpretation/DiagnosticTableParts.h"

#include "interpretation/DiagnosticTableModel.h"

#include <QPainter>
#include <QPointer>

namespace zoz::interpretation {

namespace {

void paintDiagnosticSection(const DiagnosticTableModel &model, QPainter *painter, const QRect &rect,
                            int logicalIndex)
{
    if (logicalIndex < 0 || logicalIndex >= model.gridColumns().size())
        return;
    const DiagnosticColumn &c = model.gridColumns().at(logicalIndex);
    using H = DiagnosticColumn::HeaderKind;
    const QColor fill = c.headerKind == H::global ? QColor(0xE6, 0xFC, 0xF5)
                        : c.headerKind == H::mean ? QColor(0xED, 0xF2, 0xF7)
                                                  : QColor(0xF8, 0xF9, 0xFA);
    const QColor ink = c.headerKind == H::global ? QColor(0x0C, 0xA6, 0x78) : QColor(0x0B, 0x0F, 0x14);
    painter->fillRect(rect, fill);
    paintColumnTitle(painter, rect.adjusted(3, 0, -3, 0), c.header, ink);
    painter->setPen(QColor(0xEE, 0xEE, 0xEE));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
}

} // namespace

InterpretationColumnHeader *diagnosticColumnHeader(DiagnosticTableModel *model, QWidget *parent)
{
    return new InterpretationColumnHeader(
        [model = QPointer(model)](QPainter *painter, const QRect &rect, int column) {
            if (model)
                paintDiagnosticSection(*model, painter, rect, column);
        },
        parent);
}

InterpretationNameColumn *diagnosticNameColumn(DiagnosticTableModel *model, QWidget *parent)
{
    InterpretationNameColumn::Look look;
    look.badgeSize = 22;
    look.badgeFont = 10;
    look.boy = QColor(0x22, 0x8B, 0xE6);
    look.chipWidth = 70;
    look.chipFill = QColor(0xE6, 0xF4, 0xF5);
    look.chipIcon = app::AppIcon::personSearch;
    look.chipInk = QColor(0x0E, 0x7C, 0x86);
    look.chipText = QStringLiteral("Profil");
    look.chipTextInset = 26;
    look.nameInk = QColor(0x21, 0x25, 0x29);
    look.groupInk = QColor(0x0E, 0x7C, 0x86);
    look.line = QColor(0xEE, 0xEE, 0xEE);
    look.rightLine = QColor(0x34, 0x3A, 0x40);
    look.rightLineWidth = 2;
    return new InterpretationNameColumn(
        look,
        [model = QPointer(model)](int row) -> const data::StudentRecord * {
            return model && row < model->rows().size() ? &model->rows().at(row).student : nullptr;
        },
        parent);
}

} // namespace zoz::interpretation

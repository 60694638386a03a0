#include "interpretation/DiagnosticTableParts.h"

#include "app/widgets/AppIcons.h"
#include "domain/school/SchoolLevel.h"
#include "interpretation/DiagnosticTableModel.h"
#include "app/widgets/HeaderText.h"

#include <QPainter>
#include <QPainterPath>

namespace zoz::interpretation {

DiagnosticColumnHeaderView::DiagnosticColumnHeaderView(DiagnosticTableModel *model, QWidget *parent)
    : QHeaderView(Qt::Horizontal, parent)
    , m_model(model)
{
    setHighlightSections(false);
}

void DiagnosticColumnHeaderView::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!m_model || logicalIndex < 0 || logicalIndex >= m_model->gridColumns().size())
        return;
    const DiagnosticColumn &c = m_model->gridColumns().at(logicalIndex);
    using H = DiagnosticColumn::HeaderKind;
    const QColor fill = c.headerKind == H::global ? QColor(0xE6, 0xFC, 0xF5)
                        : c.headerKind == H::mean ? QColor(0xED, 0xF2, 0xF7)
                                                  : QColor(0xF8, 0xF9, 0xFA);
    const QColor ink = c.headerKind == H::global ? QColor(0x0C, 0xA6, 0x78) : QColor(0x0B, 0x0F, 0x14);
    painter->save();
    painter->fillRect(rect, fill);
    QFont font = painter->font();
    font.setPixelSize(11);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(ink);
    // Whole words on up to three lines, the whole header in the tooltip.
    const QRect headerBox = rect.adjusted(3, 0, -3, 0);
    const app::FittedText fitted = app::fitHeaderText(c.header, font, headerBox.size());
    painter->setFont(fitted.font);
    painter->drawText(headerBox, Qt::AlignCenter, fitted.text);
    painter->setPen(QColor(0xEE, 0xEE, 0xEE));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->restore();
}

DiagnosticNameColumn::DiagnosticNameColumn(DiagnosticTableModel *model, QWidget *parent)
    : QHeaderView(Qt::Vertical, parent)
    , m_model(model)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setCursor(Qt::PointingHandCursor);
}

void DiagnosticNameColumn::setNarrow(bool narrow)
{
    m_narrow = narrow;
    viewport()->update();
}

void DiagnosticNameColumn::paintSection(QPainter *painter, const QRect &rect, int logicalIndex) const
{
    if (!m_model || logicalIndex < 0 || logicalIndex >= m_model->rows().size())
        return;
    const data::StudentRecord &s = m_model->rows().at(logicalIndex).student;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(rect, logicalIndex % 2 == 1 ? QColor(0xF8, 0xF9, 0xFA) : QColor(Qt::white));
    const bool girl = data::isGirl(s.gender.value_or(QString()));
    const QRect badge(rect.left() + 8, rect.center().y() - 11, 22, 22);
    painter->setBrush(girl ? QColor(0xEC, 0x48, 0x99) : QColor(0x22, 0x8B, 0xE6));
    painter->setPen(Qt::NoPen);
    painter->drawEllipse(badge);
    QFont font = painter->font();
    font.setPixelSize(10);
    font.setBold(true);
    painter->setFont(font);
    painter->setPen(Qt::white);
    const QString numero = s.numero.value_or(QString()).trimmed();
    painter->drawText(badge, Qt::AlignCenter, numero.isEmpty() ? QString::number(logicalIndex + 1) : numero);

    const int chipWidth = m_narrow ? 28 : 70;
    const QRect chip(rect.right() - chipWidth - 6, rect.center().y() - 12, chipWidth, 24);
    QPainterPath path;
    path.addRoundedRect(chip, 12, 12);
    painter->fillPath(path, QColor(0xE6, 0xF4, 0xF5));
    const QPixmap icon =
        app::iconPixmap(app::AppIcon::personSearch, QColor(0x0E, 0x7C, 0x86), 14, devicePixelRatioF());
    painter->drawPixmap(m_narrow ? chip.center().x() - 7 : chip.left() + 8, chip.center().y() - 7, icon);
    if (!m_narrow) {
        painter->setPen(QColor(0x0E, 0x7C, 0x86));
        painter->drawText(chip.adjusted(26, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          QStringLiteral("Profil"));
    }

    const QRect text(badge.right() + 8, rect.top() + 4, chip.left() - badge.right() - 14, rect.height() - 8);
    const QString group = s.groupe.value_or(QString());
    const bool hasGroup = !group.trimmed().isEmpty();
    font.setPixelSize(13);
    painter->setFont(font);
    painter->setPen(QColor(0x21, 0x25, 0x29));
    const QRect nameRect = hasGroup ? text.adjusted(0, 0, 0, -text.height() / 2) : text;
    painter->drawText(nameRect, Qt::AlignVCenter | Qt::AlignLeft,
                      QFontMetrics(font).elidedText(s.name, Qt::ElideRight, text.width()));
    if (hasGroup) {
        font.setPixelSize(11);
        font.setBold(false);
        painter->setFont(font);
        painter->setPen(QColor(0x0E, 0x7C, 0x86));
        painter->drawText(text.adjusted(0, text.height() / 2, 0, 0), Qt::AlignVCenter | Qt::AlignLeft,
                          QFontMetrics(font).elidedText(group, Qt::ElideRight, text.width()));
    }
    painter->setPen(QColor(0xEE, 0xEE, 0xEE));
    painter->drawLine(rect.bottomLeft(), rect.bottomRight());
    painter->setPen(QPen(QColor(0x34, 0x3A, 0x40), 2));
    painter->drawLine(rect.topRight(), rect.bottomRight());
    painter->restore();
}

} // namespace zoz::interpretation
